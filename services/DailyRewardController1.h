#pragma once
// The free-video panel's cooldown. One instance lives for the whole run.
#include "services/RewardTimer.h"

namespace q {

class DailyRewardController1 : public RewardTimer {
public:
    static inline DailyRewardController1* Instance = nullptr;
    static constexpr const char* kKey = "Corvane_NEXT_DAILY_REWARD_TIME";

    static constexpr int kHours = 24, kMinCoins = 5, kMaxCoins = 20;
    DailyRewardController1() {
        rewardIntervalHours = kHours;
        minRewardCoinValue = kMinCoins;
        maxRewardCoinValue = kMaxCoins;
    }
    const char* Key() const override { return kKey; }

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace q
