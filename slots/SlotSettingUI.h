#pragma once
// The slot scenes' top-bar controller: the menu popup, the free-coin video (usable only when nearly out of
// coins) and the way home. Its buttons stay hidden while the machine fades in.
#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/tween/Ease.h"
#include "services/AdManager.h"

namespace q {

class Button;
class Transform;

class SlotSettingUI : public Behaviour {
public:
    // 1 while a slot free-coin video has been asked for and not paid (the advert facade clears it).
    static inline int& IsFreeAds = AdManager::slotIsFreeAds;

    Button* VideoAdsBtn = nullptr;
    GameObject* overlay = nullptr;
    GameObject* OptionsObj = nullptr;
    GameObject* ExitGameObj = nullptr;
    Transform* target = nullptr;
    Ease easeTypeGoTo = Ease::InOutBack;
    bool isOpen = false;
    Vector3 oriPos{0, 0, 0};
    GameObject *SettingBtn = nullptr, *QuitBtn = nullptr, *FreeCoins = nullptr;

    // Hides the buttons for the fade-in (call once the fields are set).
    void Begin();
    void SoundBtnFunction();
    void Update() override;
    void Move(Transform* popup);
    void LoadHomeScene();
    void BackToHomeScene() { LoadHomeScene(); }
    void ShowRewardedVideo();
    void ReshowStartBtn();
};

}  // namespace q
