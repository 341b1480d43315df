#pragma once
// The free-video panel's cooldown. One instance lives for the whole run.
#include "services/RewardTimer.h"

namespace q {

class DailyRewardController1 : public RewardTimer {
public:
    static inline DailyRewardController1* Instance = nullptr;
    static constexpr const char* kKey = "Corvane_NEXT_DAILY_REWARD_TIME";

    DailyRewardController1() {
        rewardIntervalHours = 24;
        minRewardCoinValue = 5;
        maxRewardCoinValue = 20;
    }
    const char* Key() const override { return kKey; }

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace q
