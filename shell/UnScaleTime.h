#pragma once
// A button that puts the game back to normal speed.
#include "engine/Behaviour.h"

namespace q {

class UnScaleTime : public Behaviour {
public:
    void UnScaleTimeScale();
};

}  // namespace q
