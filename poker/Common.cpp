/*
 * Runs the table's menu, popups, video button and exit, and holds the static state that the
 * table's other behaviours read through `Common`. One `isOpen` flag serves the sliding menu and
 * both animated popups, so each toggle decides by whichever of them changed it last. Start must
 * run before others use the `common` pointer, and it resets the dealt cards, the holds and the
 * coin level.
 */
#include "poker/Common.h"

#include <climits>

#include "audio/SoundController.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "kit/DataManager.h"
#include "kit/InGameMenu.h"
#include "kit/LeaveRound.h"
#include "kit/PopupQueue.h"
#include "poker/RotateCard.h"
#include "services/AdManager.h"

namespace q {

void Common::Start() {
    cardsOut.clear();
    holdList.clear();
    common = this;
    // The level counts from zero: 0 stands for one coin, 4 for five.
    countNumberBet = 0;
}

void Common::Update() {
    if (VideoAdsBtn) VideoAdsBtn->interactable = AdManager::IsReady("rewardedVideo");
}

void Common::OnDestroy() {
    // Clears the pointer only while it is still this object's, so a table that has registered
    // since stays reachable.
    if (common == this) common = nullptr;
}

void Common::Move(Transform* popup) {
    if (!popup) return;
    if (isOpen) {
        if (menuOverlay) menuOverlay->SetActive(false);
        // `isOpen` stays true and the popup queue is not told of the closing until the 0.7 s slide
        // has ended.
        TweenPosition(popup, oriPos, 0.7f, easeTypeGoTo, [this] {
            isOpen = false;
            PopupQueue::Closed(InGameMenu::kQueueName);
        });
        if (ExitGameObj) ExitGameObj->SetActive(false);
        if (OptionsObj) OptionsObj->SetActive(false);
    } else {
        if (menuOverlay) menuOverlay->SetActive(true);
        // The resting place is recorded at each opening, because the closing slide returns to it.
        // Without a target the popup stays where it is but still counts as open.
        oriPos = popup->position();
        TweenPosition(popup, target ? target->position() : oriPos, 0.7f, easeTypeGoTo, nullptr);
        isOpen = true;
        PopupQueue::Opened(InGameMenu::kQueueName);
        if (ExitGameObj) ExitGameObj->SetActive(true);
        if (OptionsObj) OptionsObj->SetActive(true);
    }
    if (TapPlayObj) TapPlayObj->SetActive(false);
}

// Toggles by the shared flag: the "zoom in" state goes with closing and "zoom out" with opening.
void Common::OpenPopup(Animator* anim) {
    if (RotateCard::rotateCard && RotateCard::rotateCard->txtTabDraw)
        RotateCard::rotateCard->txtTabDraw->SetActive(false);
    if (isOpen) {
        PlayState(anim, "zoom in");
        if (overlay) overlay->SetActive(false);
        isOpen = false;
    } else {
        if (overlay) overlay->SetActive(true);
        PlayState(anim, "zoom out");
        isOpen = true;
    }
}

void Common::OpenPopupUpDown(Animator* anim) {
    if (isOpen) {
        PlayState(anim, "goupdown");
        if (overlay) overlay->SetActive(false);
        isOpen = false;
    } else {
        if (overlay) overlay->SetActive(true);
        PlayState(anim, "godownup");
        isOpen = true;
    }
}

void Common::OnOff(GameObject* obj) {
    if (obj && obj->activeInHierarchy()) {
        obj->SetActive(false);
        if (SoundController::Sound) SoundController::Sound->ClickBtn();
    }
}

void Common::ShowRewardedVideo() {
    int coins = DataManager::Instance ? DataManager::Instance->Coins() : 0;
    // The video is for an empty balance: with even one coin left the press only makes the refusal
    // sound. A missing DataManager counts as zero coins.
    if (coins > 0) {
        if (SoundController::Sound) SoundController::Sound->DisactiveButtonSound();
        return;
    }
    if (SoundController::Sound) SoundController::Sound->ClickBtn();
    // No context flag: a finished video tops up this table.
    if (AdManager::ads) AdManager::ads->ShowAd("rewardedVideo");
}

void Common::LoadHomeScene() {
    if (AdManager::ads) AdManager::ads->ShowAd("video");
    if (SoundController::Sound) SoundController::Sound->ClickBtn();
    SceneManager::LoadScene("HomeScene");
}

void Common::LeaveTable() {
    // With a LeaveRound present, the scene change is handed over as a callback and runs when that
    // object calls it; otherwise it happens at once.
    if (leaveRound)
        leaveRound->Request([this] { LoadHomeScene(); });
    else
        LoadHomeScene();
}

void Common::QuitGame() {
    if (auto* e = Engine::Current()) e->Quit(0);
}

void Common::IncreaseCount() {
    // Stops at the largest 32-bit value, since one more step would overflow.
    if (countNumberBet < INT32_MAX) ++countNumberBet;
    Debug::Log(std::to_string(countNumberBet));
}

}  // namespace q
