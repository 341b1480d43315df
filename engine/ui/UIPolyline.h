#pragma once
// A line through points in the object's local space, `width` pixels wide, in `color` (pay-line paths).
#include <vector>

#include "engine/ui/Graphic.h"

namespace q {

class UIPolyline : public Graphic {
public:
    UIPolyline() { raycastTarget = false; }
    std::vector<Vector2> points;
    float width = 8;
    bool closed = false;

    void Populate(UIMesh& mesh) override;
};

}  // namespace q
