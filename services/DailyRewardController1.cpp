/*
 * Holds the free-video cooldown in its own Instance slot, separate from the daily gift's.
 */
#include "services/DailyRewardController1.h"

#include "engine/SingleInstance.h"

namespace q {

void DailyRewardController1::Awake() {
    if (!ClaimInstance(this, Instance)) return;
    DontDestroyOnLoad(gameObject);
}

void DailyRewardController1::OnDestroy() { ReleaseInstance(this, Instance); }

}  // namespace q
