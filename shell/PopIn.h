#pragma once
// Each time its object is shown it grows from nothing to full size with a slight overshoot, so a panel that
// is simply switched on still arrives with motion.
#include "engine/Behaviour.h"
#include "engine/tween/Tween.h"

namespace q {

class PopIn : public Behaviour {
public:
    float seconds = 0.3f;
    void OnEnable() override;
    void OnDisable() override;

private:
    TweenHandle grow_;
};

}  // namespace q
