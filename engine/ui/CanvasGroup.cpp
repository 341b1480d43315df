#include "engine/ui/CanvasGroup.h"

#include "engine/ui/UIRegistry.h"

namespace q {

CanvasGroup::~CanvasGroup() {
    if (!gameObject) return;
    auto& n = UIRegistry::Get(gameObject);
    if (n.group == this) n.group = nullptr;
    UIRegistry::Release(gameObject);
}

void CanvasGroup::OnAttached() {
    auto& n = UIRegistry::Get(gameObject);
    if (!n.group) n.group = this;  // one group per object; a second one is ignored
}

}  // namespace q
