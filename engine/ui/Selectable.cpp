/*
 * Claims the selectable slot of its object's UI node and decides usability by walking the enabled
 * CanvasGroups from the object up through its parents.
 */
#include "engine/ui/Selectable.h"

#include "engine/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIRegistry.h"

namespace q {

Selectable::~Selectable() {
    if (!gameObject) return;
    auto& n = UIRegistry::Get(gameObject);
    if (n.selectable == this) n.selectable = nullptr;
    UIRegistry::Release(gameObject);
}

void Selectable::OnAttached() {
    auto& n = UIRegistry::Get(gameObject);
    if (!n.selectable) n.selectable = this;
}

bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled() || gameObject->destroyed()) return false;
    for (const GameObject* o = gameObject; o; o = o->parent()) {
        const UINode* n = UIRegistry::Find(o);
        if (!n || !n->group || !n->group->enabled()) continue;
        if (!n->group->interactable) return false;
        // Tested after the group's own flag, so a group that ignores its parents can still block
        // the control itself.
        if (n->group->ignoreParentGroups) break;
    }
    return true;
}

}  // namespace q
