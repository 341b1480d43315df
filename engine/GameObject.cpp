/*
 * Keeps the object tree and drives the activation callbacks of the behaviours on it. A parent owns
 * its children through unique_ptr and World holds the roots, so every move in the tree hands that
 * pointer over. Attach and PropagateActive share the awoken_ and enabledState_ flags, which make
 * Awake run once and keep OnEnable and OnDisable paired. Destroy only marks objects; they are
 * freed elsewhere.
 */
#include "engine/GameObject.h"

#include <algorithm>

#include "engine/Behaviour.h"
#include "engine/Transform.h"
#include "engine/World.h"

namespace q {

// The Transform is stored directly, not through Attach, so it is the first component and gets no
// OnAttached call.
GameObject::GameObject(std::string n, bool ui) : name(std::move(n)), id_(World::NextId()) {
    auto t = std::make_unique<Transform>(ui);
    transform = t.get();
    t->gameObject = this;
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children first, then components in reverse order of attachment.
    children_.clear();
    while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(std::string name, GameObject* parent, bool ui) {
    std::unique_ptr<GameObject> obj(new GameObject(std::move(name), ui));
    GameObject* raw = obj.get();
    World::RegisterObject(raw);
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(obj));
    } else {
        World::AddRoot(std::move(obj));
    }
    return raw;
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

// On an inactive object the behaviour is only registered; PropagateActive wakes it later. Each
// flag is set before its callback, so a callback that toggles the object does not trigger the same
// call twice. pendingDestroy_ is read again after Awake and OnEnable because either may destroy
// the object.
void GameObject::Attach(std::unique_ptr<Component> c) {
    c->gameObject = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    raw->OnAttached();
    if (auto* b = dynamic_cast<Behaviour*>(raw)) {
        World::RegisterBehaviour(b);
        if (activeInHierarchy() && !pendingDestroy_) {
            b->awoken_ = true;
            b->Awake();
            if (b->enabled_ && !pendingDestroy_ && !b->enabledState_) {
                b->enabledState_ = true;
                b->OnEnable();
            }
            if (!pendingDestroy_) World::QueueStart(b);
        }
    }
}

// Under an inactive parent this only stores the flag, since the effective state stays false; no
// callbacks run until the parent is activated.
void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    bool wasActive = activeInHierarchy();
    activeSelf_ = value;
    bool nowActive = activeInHierarchy();
    if (wasActive != nowActive) PropagateActive(nowActive);
}

void GameObject::PropagateActive(bool nowActive) {
    // Only objects whose own flag is set change state; an inactive child stays inactive.
    for (size_t i = 0; i < components_.size(); ++i) {
        // Looping by index matters here: callbacks may add components, and the vector's growth
        // would invalidate iterators.
        auto* b = dynamic_cast<Behaviour*>(components_[i].get());
        if (!b) continue;
        if (nowActive) {
            if (!b->awoken_) {
                b->awoken_ = true;
                b->Awake();
            }
            if (b->enabled_ && !b->enabledState_) {
                b->enabledState_ = true;
                b->OnEnable();
            }
            if (!b->started_) World::QueueStart(b);
        } else {
            if (b->enabledState_) {
                b->enabledState_ = false;
                b->OnDisable();
            }
            // Runs for disabled behaviours too, as their routines may still be going.
            b->StopAllRoutines();
        }
    }
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->activeSelf_) children_[i]->PropagateActive(nowActive);
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    // Moving an object under itself or a descendant would make a cycle, and the walks up parent_
    // would never end.
    if (newParent == parent_ || newParent == this || (newParent && newParent->IsDescendantOf(this))) return;
    Vector3 worldPos = transform->position();
    std::unique_ptr<GameObject> self;
    if (parent_) {
        auto& sib = parent_->children_;
        auto it = std::find_if(sib.begin(), sib.end(), [this](auto& p) { return p.get() == this; });
        // Ownership leaves the slot before the erase; erasing a filled slot would delete this
        // object.
        self = std::move(*it);
        sib.erase(it);
    } else {
        self = World::TakeRoot(this);
    }
    parent_ = newParent;
    if (newParent)
        newParent->children_.push_back(std::move(self));
    else
        World::AddRoot(std::move(self));
    if (worldPositionStays) transform->SetPosition(worldPos);
}

int GameObject::GetSiblingIndex() const {
    if (!parent_) {
        auto& roots = World::Roots();
        for (size_t i = 0; i < roots.size(); ++i)
            if (roots[i].get() == this) return static_cast<int>(i);
        return 0;
    }
    auto& sib = parent_->children_;
    for (size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return static_cast<int>(i);
    return 0;
}

// The index counts places after the object has been taken out. With A, B, C, moving A to 2 leaves
// B, C and inserts at 2, giving B, C, A. Negative values become 0.
void GameObject::SetSiblingIndex(int index) {
    if (!parent_) {
        auto self = World::TakeRoot(this);
        World::InsertRoot(std::move(self), static_cast<size_t>(std::max(0, index)));
        return;
    }
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [this](auto& p) { return p.get() == this; });
    auto self = std::move(*it);
    sib.erase(it);
    // Clamps to the end of the list, which is what lets SetAsLastSibling pass a huge index.
    size_t at = std::min(sib.size(), static_cast<size_t>(std::max(0, index)));
    sib.insert(sib.begin() + static_cast<long>(at), std::move(self));
}

void GameObject::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void GameObject::SetAsFirstSibling() { SetSiblingIndex(0); }

// Matches one path segment per level and skips objects marked for destruction. Names may repeat:
// for "A/B", if the first A has no B, the search goes on to the next A. Inactive objects are found
// too.
GameObject* GameObject::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (auto& c : children_) {
        if (c->pendingDestroy_ || c->name != head) continue;
        if (slash == std::string_view::npos) return c.get();
        if (auto* r = c->Find(path.substr(slash + 1))) return r;
    }
    return nullptr;
}

GameObject* GameObject::Root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

// The walk starts at the parent, so an object is not its own descendant.
bool GameObject::IsDescendantOf(const GameObject* other) const {
    for (const GameObject* o = parent_; o; o = o->parent_)
        if (o == other) return true;
    return false;
}

std::string GameObject::Path() const { return parent_ ? parent_->Path() + "/" + name : name; }

// Only the root's flag counts, so a child moved under another root takes on that root's answer.
bool GameObject::persistent() const {
    const GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o->persistent_;
}

// Marks the whole subtree at once, so each descendant reports destroyed() before anything is
// freed.
void GameObject::MarkDestroyed() {
    pendingDestroy_ = true;
    for (auto& c : children_) c->MarkDestroyed();
}

void Destroy(GameObject* obj) {
    if (!obj || obj->pendingDestroy_) return;
    obj->MarkDestroyed();
}

void DontDestroyOnLoad(GameObject* obj) {
    if (obj) obj->Root()->persistent_ = true;
}

// Looks the id up on each call rather than keeping a pointer; id 0 means no object.
GameObject* ObjectHandle::Get() const { return id_ ? World::FindById(id_) : nullptr; }

}  // namespace q
