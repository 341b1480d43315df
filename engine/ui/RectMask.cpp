/*
 * Claims the mask slot of its object's UI node when free; the destructor clears only its own
 * claim.
 */
#include "engine/ui/RectMask.h"

#include "engine/ui/UIRegistry.h"

namespace q {

RectMask::~RectMask() {
    if (!gameObject) return;
    auto& n = UIRegistry::Get(gameObject);
    if (n.mask == this) n.mask = nullptr;
    UIRegistry::Release(gameObject);
}

void RectMask::OnAttached() {
    auto& n = UIRegistry::Get(gameObject);
    if (!n.mask) n.mask = this;
}

}  // namespace q
