/*
 * Enters the canvas in its object's UI node; the first one attached holds the slot until its
 * destructor runs.
 */
#include "engine/ui/Canvas.h"

#include "engine/ui/UIRegistry.h"

namespace q {

Canvas::~Canvas() {
    if (!gameObject) return;
    auto& n = UIRegistry::Get(gameObject);
    if (n.canvas == this) n.canvas = nullptr;
    UIRegistry::Release(gameObject);
}

void Canvas::OnAttached() {
    auto& n = UIRegistry::Get(gameObject);
    if (!n.canvas) n.canvas = this;
}

}  // namespace q
