#pragma once
// Game state that belongs to the scene being played (a table's cards, a hook into a scene's behaviours): a
// static that goes back to its first value at every scene load, after the old scene's objects are destroyed
// and before the new scene is built. Declared where a plain static would be:
//
//     static inline SceneStatic<std::vector<int>> holdList;   // class types: used as the value itself
//     static inline SceneStatic<int> countNumberBet{0};       // scalars: read, assign, compare as before
//
// State the game keeps for the whole run but that tests must start from its first value (the advert context
// flags, the slot hint) is a ProcessStatic: the same type, put back only by SceneManager::Clear().
#include <type_traits>

namespace q {

namespace scene_static_detail {
enum class Lifetime { scene, process };

class Registered {
public:
    Registered(const Registered&) = delete;
    Registered& operator=(const Registered&) = delete;

protected:
    explicit Registered(Lifetime lifetime);
    ~Registered();
    virtual void ResetToInitial() = 0;

private:
    friend void ResetAll(bool);
    Lifetime lifetime_;
};
// Run by the scene manager: at every load for the scene's statics, in Clear() for the process's too.
void ResetAll(bool processStaticsToo);

template <typename T, Lifetime L, bool = std::is_class_v<T>>
class ResettableStatic;

template <typename T, Lifetime L>
class ResettableStatic<T, L, true> : public T, private Registered {
    static_assert(!std::is_final_v<T>, "a scene or process static of a class type derives from it");

public:
    ResettableStatic() : Registered(L) {}
    explicit ResettableStatic(const T& initial) : T(initial), Registered(L), initial_(initial) {}
    using T::operator=;
    ResettableStatic& operator=(const T& v) {
        T::operator=(v);
        return *this;
    }
    T& value() { return *this; }
    const T& value() const { return *this; }

private:
    void ResetToInitial() override { T::operator=(initial_); }
    T initial_;
};

template <typename T, Lifetime L>
class ResettableStatic<T, L, false> : private Registered {
public:
    explicit ResettableStatic(T initial = T{}) : Registered(L), value_(initial), initial_(initial) {}
    ResettableStatic& operator=(T v) {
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
}  // namespace scene_static_detail

template <typename T>
using SceneStatic = scene_static_detail::ResettableStatic<T, scene_static_detail::Lifetime::scene>;
template <typename T>
using ProcessStatic = scene_static_detail::ResettableStatic<T, scene_static_detail::Lifetime::process>;

}  // namespace q
