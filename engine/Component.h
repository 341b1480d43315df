#pragma once
// Base of everything attached to a GameObject.

namespace q {

class GameObject;
class Transform;

class Component {
public:
    virtual ~Component() = default;
    GameObject* gameObject = nullptr;
    Transform* transform() const;

protected:
    friend class GameObject;
    // Called right after the component is attached (before Awake).
    virtual void OnAttached() {}
};

}  // namespace q
