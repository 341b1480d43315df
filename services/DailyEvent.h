#pragma once
// The daily-event button: a rewarded video for a small random gift (5 to 20 coins), paid by the gift popup.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/SceneStatic.h"

namespace q {

class Button;

class DailyEvent : public Behaviour {
public:
    Button* timerButton = nullptr;  // the button; its interactable state gates the video
    GameObject* rewardUI = nullptr;
    GameObject* rewardUIBG = nullptr;
    GameObject* dailyRewardBtn = nullptr;
    // 1 while a daily-event video has been asked for and not yet paid.
    static inline ProcessStatic<int> isFreeAd{0};
    static constexpr int kMinCoins = 5, kMaxCoins = 20;
    int minRewardCoinValue = kMinCoins;
    int maxRewardCoinValue = kMaxCoins;
    std::string eventId = "dailyEvent";

    void OnDestroy() override;

    void FreeCoinWatchAds();
    void FreeAdsCallBack();
    int GetRandomRewardCoins() const;
    void ShowRewardUI(int reward);
    void OnRewardUIClosed();
    void HideRewardUI();

private:
    std::vector<Subscription> closedSubscriptions_;  // one per reward shown, oldest first
};

}  // namespace q
