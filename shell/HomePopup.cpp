/*
 * Runs the home screen's fly-in popups, keeps the two coin labels current and carries out the
 * buttons that change scene, show an ad or quit. One isOpen flag and one oriPos serve all frames:
 * Move flies a frame to target when the flag is clear and back to oriPos when it is set. The popup
 * queue is told of both, so whatever waits can follow. Sound, music, ads and analytics are skipped
 * when their instances are null.
 */
#include "shell/HomePopup.h"

#include <string>

#include "audio/MusicController.h"
#include "audio/SoundController.h"
#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/tween/Tw.h"
#include "engine/ui/Text.h"
#include "kit/DataManager.h"
#include "kit/PopupQueue.h"
#include "services/AdManager.h"
#include "services/AnalyticsManager.h"
#include "services/FreeCoinRewardUI.h"
#include "services/LeaderboardController.h"

namespace q {
namespace {
SoundController* Sound() { return SoundController::Sound; }
MusicController* Music() { return MusicController::Music; }
// Accepts null, so a content object that was never assigned is simply passed over.
void SetActive(GameObject* o, bool v) {
    if (o) o->SetActive(v);
}
}  // namespace

void HomePopup::Start() { SetActive(SpinObj, false); }

void HomePopup::Update() {
    if (!DataManager::Instance) return;
    std::string coins = std::to_string(DataManager::Instance->Coins());
    if (CoinTex) CoinTex->text = coins;
    if (CoinTex1) CoinTex1->text = coins;
}

void HomePopup::Move(Transform* popup) {
    if (!popup) return;
    GameObject* obj = popup->gameObject;
    if (isOpen) {
        if (AnalyticsManager::Instance) AnalyticsManager::Instance->EndMenuTimer();
        if (Sound()) Sound()->CloseBtn();
        SetActive(overlay, false);
        // The tween may outlive this object, as when a scene is changed in mid-flight. The handle
        // lets the callback notice that before it touches a member.
        ObjectHandle self(gameObject);
        Tw::Move(obj, oriPos, kFlightSeconds).SetEase(easeTypeGoTo).OnComplete([this, self] {
            if (!self) return;
            // Cleared on landing, not at the click, so until then Move still counts the popup as
            // open.
            isOpen = false;
            PopupQueue::Closed(kQueueName);  // what waited for it shows once it has flown away
        });
        // The frame flies back empty.
        SetActive(ExitGameObj, false);
        SetActive(OptionsObj, false);
        SetActive(ShopGameObj, false);
        return;
    }
    // Selects content by object name. The help frame, "Help", matches no branch and needs none,
    // since its pages stay on the frame.
    if (obj->name == "Quit Game") {
        SetActive(ExitGameObj, true);
        SetActive(OptionsObj, false);
        SetActive(ShopGameObj, false);
        if (AdManager::ads) AdManager::ads->ShowAd("video");
    } else if (obj->name == "Setting") {
        SetActive(ExitGameObj, false);
        SetActive(OptionsObj, true);
        SetActive(ShopGameObj, false);
    } else if (obj->name == "IAP") {
        if (AnalyticsManager::Instance) AnalyticsManager::Instance->StartMenuTimer();
        SetActive(ExitGameObj, false);
        SetActive(OptionsObj, false);
        SetActive(ShopGameObj, true);
    }
    SetActive(overlay, true);
    // Must be read before the tween starts, because it is the spot the frame returns to on
    // closing.
    oriPos = popup->position();
    // Without a target the frame "flies" to where it already is.
    Vector3 to = target ? target->position() : oriPos;
    Tw::Move(obj, to, kFlightSeconds).SetEase(easeTypeGoTo);
    isOpen = true;
    PopupQueue::Opened(kQueueName);
    if (Sound()) Sound()->PopupShow();
}

void HomePopup::VideoPokerScene() {
    if (Sound()) Sound()->ClickBtn();
    SceneManager::LoadScene("JackOrBetter");
    if (Music()) Music()->BG_VideoPoker();
}

void HomePopup::BlackJackScene() {
    if (Music()) Music()->BG_BlackJack();
    if (Sound()) Sound()->ClickBtn();
    SceneManager::LoadScene("Blackjack");
}

void HomePopup::SpinScene() {
    SetActive(SpinObj, true);
    if (Sound()) Sound()->PopupShow();
}

void HomePopup::CloseLuckyWheel() {
    if (Sound()) Sound()->CloseBtn();
}

void HomePopup::SpinToHomeScene() {
    if (Sound()) Sound()->CloseBtn();
    SceneManager::LoadScene("HomeScene");
}

void HomePopup::ShowRewardedVideo() {
    if (Sound()) Sound()->ClickBtn();
    // Set before the ad is requested, so the mark is in place by the time the ad reports back.
    FreeCoinRewardUI::isFreeAd = 1;
    if (AdManager::ads) AdManager::ads->ShowAd("rewardedVideo");
}

void HomePopup::ShowLeaderBoard() {
    if (Sound()) Sound()->ClickBtn();
    if (auto* board = World::FindObjectOfType<LeaderboardController>()) board->ShowLeaderBoard_Android();
}

void HomePopup::QuitGame() {
    if (auto* engine = Engine::Current()) engine->Quit(0);
}

}  // namespace q
