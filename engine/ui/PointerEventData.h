#pragma once
// What a pointer handler is told about one pointer event.
#include "engine/Math.h"

namespace q {

class GameObject;

struct PointerEventData {
    int pointerId = 0;
    Vector2 position;              // canvas pixels
    Vector2 pressPosition;         // where the press began
    Vector2 delta;                 // movement since the previous event of this pointer
    GameObject* target = nullptr;  // the raycast target that was hit (before bubbling)
};

}  // namespace q
