#pragma once
// The claim button on the trusted clock: "CLAIM" once a day after the time service answered, "WAIT"
// otherwise. The claim is recorded as soon as it is offered; a reminder is scheduled when it is.
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Event.h"

namespace q {

class Animator;
class Button;
class Text;

class DailyReward : public Behaviour {
public:
    static constexpr const char* kClaim = "CLAIM";
    static constexpr const char* kWait = "WAIT";

    Text* timeLabel = nullptr;
    Text* caption = nullptr;  // under the pill: what the claim gives, or why and how long it waits
    Button* timerButton = nullptr;
    std::string _prefsID = "dailyReward";
    GameObject* rewardUI = nullptr;
    GameObject* rewardUIBG = nullptr;
    GameObject* dailyRewardBtn = nullptr;
    Animator* dailyRewardAnimator = nullptr;
    int minRewardCoinValue = 20;
    int maxRewardCoinValue = 50;

    void Awake() override;
    void Start() override;
    void Update() override;
    // The caption's words now.
    std::string CaptionText() const;
    void OnDestroy() override;

    void TimeManager_OnRefresh(bool trusted);
    void TimeManager_OnRefreshing() {}
    void enableButton();
    void disableButton();
    void updateTime();
    void rewardClicked();
    int GetRandomRewardCoins() const;
    void ShowRewardUI(int reward);
    void OnRewardUIClosed();
    void HideRewardUI();

private:
    Routine KeepCaptionMoving();
    void SetBools(bool active);
    Subscription refreshing_;
    Subscription refreshed_;
    std::vector<Subscription> closedSubscriptions_;  // one per reward shown, oldest first
};

}  // namespace q
