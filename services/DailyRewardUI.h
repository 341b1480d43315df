#pragma once
// The timed gift button of the home screen: "REWARD!" when the daily timer allows a gift, a countdown while
// it runs. A grab hands 20 to 50 coins (in steps of 5) to the gift popup and restarts the six-hour wait.
#include <cstdint>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Event.h"

namespace q {

class Animator;
class Text;

class DailyRewardUI : public Behaviour {
public:
    static constexpr const char* kReady = "REWARD!";

    GameObject* dailyRewardBtn = nullptr;
    Text* dailyRewardBtnText = nullptr;
    GameObject* rewardUI = nullptr;
    GameObject* rewardUIBG = nullptr;
    Animator* dailyRewardAnimator = nullptr;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void ShowStartUI();
    void ShowDailyRewardBtn();
    void GrabDailyReward();
    void ShowRewardUI(int reward);
    void OnRewardUIClosed();
    void HideRewardUI();

private:
    // A still screen lets the frame loop sleep; this wakes it when the countdown shows its next second.
    static Routine KeepCountdownMoving();
    void SetTrigger(const char* trigger);
    const char* lastTrigger_ = nullptr;
    std::vector<Subscription> closedSubscriptions_;  // one per reward shown, oldest first
};

}  // namespace q
