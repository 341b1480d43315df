/*
 * Claims the pointer slot of its object's UI node if it is free, and on destruction clears it only
 * when still its holder.
 */
#include "engine/ui/PointerHandler.h"

#include "engine/ui/UIRegistry.h"

namespace q {

PointerHandler::~PointerHandler() {
    if (!gameObject) return;
    auto& n = UIRegistry::Get(gameObject);
    if (n.pointer == this) n.pointer = nullptr;
    UIRegistry::Release(gameObject);
}

void PointerHandler::OnAttached() {
    auto& n = UIRegistry::Get(gameObject);
    if (!n.pointer) n.pointer = this;
}

}  // namespace q
