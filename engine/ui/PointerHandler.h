#pragma once
// Pointer events of an object (and of the raycast targets below it that have no handler of their own),
// each with the canvas position of the pointer.
#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/Math.h"

namespace q {

class PointerHandler : public Behaviour {
public:
    ~PointerHandler() override;
    Event<Vector2> onPointerDown, onPointerUp, onPointerClick, onPointerEnter, onPointerExit;
    Event<Vector2> onBeginDrag, onDrag, onEndDrag;
    bool HandlesDrag() const { return onBeginDrag.Count() + onDrag.Count() + onEndDrag.Count() > 0; }

protected:
    void OnAttached() override;
};

}  // namespace q
