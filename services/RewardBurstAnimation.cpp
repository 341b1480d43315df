/*
 * Starts the burst by triggering "Running" on the animator and ends it by setting that parameter
 * to false; without an animator both do nothing.
 */
#include "services/RewardBurstAnimation.h"

#include "engine/anim/Animator.h"

namespace q {

void RewardBurstAnimation::Start() {
    if (!BurstAnimator) BurstAnimator = gameObject->GetComponent<Animator>();
}

void RewardBurstAnimation::ShowStartAnimation() {
    if (BurstAnimator) BurstAnimator->SetTrigger("Running");
}

void RewardBurstAnimation::HideStartAnimation() {
    if (BurstAnimator) BurstAnimator->SetBool("Running", false);
}

}  // namespace q
