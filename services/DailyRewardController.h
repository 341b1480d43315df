#pragma once
// The daily gift button's timer. One instance lives for the whole run.
#include "services/RewardTimer.h"

namespace q {

class DailyRewardController : public RewardTimer {
public:
    static inline DailyRewardController* Instance = nullptr;
    static constexpr const char* kKey = "Corvane_NEXT_FREE_REWARD_TIME";

    static constexpr int kHours = 6, kMinCoins = 20, kMaxCoins = 50;
    DailyRewardController() {
        rewardIntervalHours = kHours;
        minRewardCoinValue = kMinCoins;
        maxRewardCoinValue = kMaxCoins;
    }
    const char* Key() const override { return kKey; }

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace q
