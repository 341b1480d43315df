#pragma once
// The blackjack scene's top-bar controller: the menu popup (settings and the way to the lobby), the
// free-coin video for an empty wallet, the start button's animation and the bet bar.
#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/tween/Ease.h"

namespace q {

class Animator;
class Button;
class Transform;

class UIAnimation : public Behaviour {
public:
    Button* VideoAdsBtn = nullptr;
    Animator* StartAnimator = nullptr;  // parameters "On" and "Off"
    GameObject* overlay = nullptr;
    GameObject* OptionsObj = nullptr;
    GameObject* ExitGameObj = nullptr;
    Transform* target = nullptr;
    Ease easeTypeGoTo = Ease::InOutBack;
    bool isOpen = false;
    Vector3 oriPos{0, 0, 0};

    void Update() override;

    void Move(Transform* popup);
    void StartAnimation();
    void HideAnimation();
    void ResetAnimationParameters();
    void Show_Bar();
    void BackToHomeScene();
    void ShowRewardedVideo();
    void ReshowStartBtn();
};

}  // namespace q
