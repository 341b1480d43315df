#pragma once
// An invisible touch area: takes pointer input like any graphic but draws nothing.
#include "engine/ui/Graphic.h"

namespace q {

class RaycastArea : public Graphic {
public:
    void Populate(UIMesh&) override {}
    void Draw(DrawList&, const Matrix4&, float, const Rect*) override {}
};

}  // namespace q
