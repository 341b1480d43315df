/*
 * Claims the shared Instance slot first; only a successful claim makes the object outlive scene
 * loads.
 */
#include "services/DailyRewardController.h"

#include "engine/SingleInstance.h"

namespace q {

void DailyRewardController::Awake() {
    if (!ClaimInstance(this, Instance)) return;
    DontDestroyOnLoad(gameObject);
}

void DailyRewardController::OnDestroy() { ReleaseInstance(this, Instance); }

}  // namespace q
