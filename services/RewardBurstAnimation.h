#pragma once
// The burst behind the gift popup when its coins are credited.
#include "engine/Behaviour.h"

namespace q {

class Animator;

class RewardBurstAnimation : public Behaviour {
public:
    Animator* BurstAnimator = nullptr;  // trigger and boolean "Running"; the own object's when not set

    void Start() override;
    void ShowStartAnimation();
    void HideStartAnimation();
};

}  // namespace q
