#pragma once
// The free-coin panel: up to ten rewarded videos per cycle, counted when a video starts; starting the last one
// starts a 24-hour wait (the free-video timer) and refills the count for the next cycle. A finished video
// pays 5, 10, 15 or 20 coins through the gift popup.
#include <cstdint>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/SceneStatic.h"

namespace q {

class Animator;
class Button;
class Text;

class FreeCoinRewardUI : public Behaviour {
public:
    static constexpr const char* kActive = "ACTIVE";
    static constexpr const char* kWait = "WAIT";

    GameObject* dailyRewardBtn = nullptr;
    Text* dailyRewardBtnText = nullptr;
    Text* dailyRewardBtnText1 = nullptr;
    Button* shopVideoBtn = nullptr;  // the shop's copy of the video button: dimmed unless the video is ACTIVE
    Text* dailyRewardBtnText2 = nullptr;
    GameObject* rewardUI = nullptr;
    GameObject* rewardUIBG = nullptr;
    Animator* dailyRewardAnimator = nullptr;
    // 0 none; 1 this panel or the home screen's free-coin button asked for the video; 2 the blackjack menu.
    static inline ProcessStatic<int> isFreeAd{0};
    Text* CountNumAds = nullptr;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void ShowStartUI();
    void ShowDailyRewardBtn();
    void FreeCoinWatchAds();
    void FreeAdsCallBack();
    void ShowRewardUI(int reward);
    void OnRewardUIClosed();
    void HideRewardUI();

private:
    // A still screen lets the frame loop sleep; this wakes it when the countdown shows its next second.
    static Routine KeepCountdownMoving();
    void SetLabels(const std::string& text);
    void SetTrigger(const char* trigger);
    const char* lastTrigger_ = nullptr;
    std::vector<Subscription> closedSubscriptions_;  // one per reward shown, oldest first
};

}  // namespace q
