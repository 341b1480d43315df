#pragma once
// Game state that belongs to the scene being played (a table's cards, a screen's advert flag, a hook into a
// scene's behaviours): a static that goes back to its first value at every scene load, after the old scene's
// objects are destroyed and before the new scene is built. Declared where a plain static would be:
//
//     static inline SceneStatic<std::vector<int>> holdList;   // class types: used as the value itself
//     static inline SceneStatic<int> isFreeAd{0};             // scalars: read, assign, compare as before
#include <type_traits>

namespace q {

namespace scene_static_detail {
class Registered {
public:
    Registered(const Registered&) = delete;
    Registered& operator=(const Registered&) = delete;

protected:
    Registered();
    ~Registered();
    virtual void ResetToInitial() = 0;

private:
    friend void ResetAll();
};
// Run by the scene manager at every load.
void ResetAll();
}  // namespace scene_static_detail

template <typename T, bool = std::is_class_v<T>>
class SceneStatic;

template <typename T>
class SceneStatic<T, true> : public T, private scene_static_detail::Registered {
    static_assert(!std::is_final_v<T>, "a SceneStatic of a class type derives from it");

public:
    SceneStatic() = default;
    explicit SceneStatic(const T& initial) : T(initial), initial_(initial) {}
    using T::operator=;
    SceneStatic& operator=(const T& v) {
        T::operator=(v);
        return *this;
    }
    T& value() { return *this; }
    const T& value() const { return *this; }

private:
    void ResetToInitial() override { T::operator=(initial_); }
    T initial_;
};

template <typename T>
class SceneStatic<T, false> : private scene_static_detail::Registered {
public:
    explicit SceneStatic(T initial = T{}) : value_(initial), initial_(initial) {}
    SceneStatic& operator=(T v) {
        value_ = v;
        return *this;
    }
    operator T&() { return value_; }
    operator const T&() const { return value_; }
    T& value() { return value_; }
    const T& value() const { return value_; }

private:
    void ResetToInitial() override { value_ = initial_; }
    T value_;
    T initial_;
};

}  // namespace q
