#pragma once
// Clips the drawing and the hit tests of its subtree to its rectangle (the canvas-space bounds of its
// corners). Nested masks intersect.
#include "engine/Behaviour.h"

namespace q {

class RectMask : public Behaviour {
public:
    ~RectMask() override;

protected:
    void OnAttached() override;
};

}  // namespace q
