#pragma once
// Scene objects: a name, an active flag, a parent, owned children, a Transform and owned components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Component.h"

namespace q {

class Behaviour;
class Transform;

class GameObject {
public:
    // Creates an object under `parent` (or as a root of the live scene). `ui` gives it rectangle data.
    static GameObject* Create(std::string name, GameObject* parent = nullptr, bool ui = true);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    uint64_t id() const { return id_; }
    Transform* transform = nullptr;

    // Activation
    void SetActive(bool value);
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;

    // Hierarchy
    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    void SetParent(GameObject* newParent, bool worldPositionStays = false);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // "A/B/C" relative to this object: direct children first, then deeper levels.
    GameObject* Find(std::string_view path) const;
    GameObject* Root();
    bool IsDescendantOf(const GameObject* other) const;
    std::string Path() const;

    // Components
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Lifetime
    bool destroyed() const { return pendingDestroy_; }
    bool persistent() const;  // survives scene loads (set on its root)

private:
    friend class World;
    friend void Destroy(GameObject*);
    friend void DontDestroyOnLoad(GameObject*);
    friend class SceneManager;
    GameObject(std::string name, bool ui);
    void Attach(std::unique_ptr<Component> c);
    void PropagateActive(bool nowActive);
    void MarkDestroyed();

    uint64_t id_ = 0;
    bool activeSelf_ = true;
    bool pendingDestroy_ = false;
    bool persistent_ = false;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// Deferred to the end of the frame; the object stops updating at once.
void Destroy(GameObject* obj);
// Marks the root of `obj` to survive scene loads.
void DontDestroyOnLoad(GameObject* obj);

// A checked reference to an object that may die while something still points at it.
class ObjectHandle {
public:
    ObjectHandle() = default;
    explicit ObjectHandle(const GameObject* obj) : id_(obj ? obj->id() : 0) {}
    GameObject* Get() const;
    explicit operator bool() const { return Get() != nullptr; }
    uint64_t id() const { return id_; }

private:
    uint64_t id_ = 0;
};

}  // namespace q
