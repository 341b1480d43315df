/*
 * Wires a button to a rewarded video. The click listener lives from OnEnable to OnDisable, a press
 * asks the advert facade for a video and locks the button, and Finalize unlocks it again.
 */
#include "services/RewardVideoButton.h"

#include "audio/SoundController.h"
#include "engine/ui/Button.h"
#include "services/AdManager.h"

namespace q {

void RewardVideoButton::OnEnable() {
    if (!_button) _button = gameObject->GetComponent<Button>();
    // A zero listener_ means not subscribed, so a repeated enable cannot add the handler twice.
    if (_button && !listener_) listener_ = _button->onClick.Add([this] { Listener_OnButtonClick(); });
}

void RewardVideoButton::OnDisable() {
    if (_button && listener_) _button->onClick.Remove(listener_);
    listener_ = 0;
}

void RewardVideoButton::Listener_OnButtonClick() {
    auto* sound = SoundController::Sound;
    if (!AdManager::IsReady("rewardedVideo")) {
        if (sound) sound->DisactiveButtonSound();
        return;
    }
    if (sound) sound->ClickBtn();
    if (AdManager::ads) AdManager::ads->ShowAd("rewardedVideo");
    if (_button) _button->interactable = false;
}

void RewardVideoButton::Finalize(bool giveReward) {
    (void)giveReward;  // the button comes back either way
    if (_button) _button->interactable = true;
}

}  // namespace q
