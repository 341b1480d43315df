#pragma once
// The blackjack scene's top-bar controller: the menu popup (settings and the way to the lobby), the
// free-coin video for an empty wallet, the deal button's animation (when the scene gives it one) and the bet bar.
#include "kit/InGameMenu.h"

namespace q {

class LeaveRound;

class Animator;

class UIAnimation : public InGameMenu {
public:
    Animator* StartAnimator = nullptr;  // parameters "On" and "Off"

    void StartAnimation();
    void HideAnimation();
    void ResetAnimationParameters();
    void Show_Bar();
    void BackToHomeScene();
    // The lobby and home buttons: ask first while a hand is under way (it is then finished as a stand).
    void LeaveTable();
    LeaveRound* leaveRound = nullptr;
    void ShowRewardedVideo();
    void ReshowStartBtn();
};

}  // namespace q
