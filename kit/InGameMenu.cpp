/*
 * Toggles a popup between its resting place and `target` on each call of Move. Opening sets isOpen
 * and registers with PopupQueue at once. Closing clears both only when the return flight
 * completes, so popups waiting in the queue hold back until then.
 */
#include "kit/InGameMenu.h"

#include "audio/SoundController.h"
#include "engine/Transform.h"
#include "engine/tween/Tw.h"
#include "engine/ui/Button.h"
#include "kit/PopupQueue.h"
#include "sdk/AdvertSdk.h"

namespace q {

void InGameMenu::Update() {
    if (VideoAdsBtn) VideoAdsBtn->interactable = AdvertSdk::IsReady("rewardedVideo");
}

void InGameMenu::Move(Transform* popup) {
    if (SoundController::Sound) SoundController::Sound->ClickBtn();
    if (!popup) return;
    if (killRunningFlight) Tweens::Kill(popup->gameObject);
    if (isOpen) {
        if (overlay) overlay->SetActive(false);
        Tw::Move(popup->gameObject, oriPos, 0.7f).SetEase(easeTypeGoTo).OnComplete([this] {
            isOpen = false;
            PopupQueue::Closed(kQueueName);
        });
        if (ExitGameObj) ExitGameObj->SetActive(false);
        if (OptionsObj) OptionsObj->SetActive(false);
    } else {
        if (overlay) overlay->SetActive(true);
        // Taken before the flight starts, because closing flies back to this point.
        oriPos = popup->position();
        Tw::Move(popup->gameObject, target ? target->position() : oriPos, 0.7f).SetEase(easeTypeGoTo);
        isOpen = true;
        PopupQueue::Opened(kQueueName);
        if (ExitGameObj) ExitGameObj->SetActive(true);
        if (OptionsObj) OptionsObj->SetActive(true);
    }
}

}  // namespace q
