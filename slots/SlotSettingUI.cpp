/*
 * Reveals the top-bar buttons after a delay, handles the ways out of the scene and requests the
 * free-coin video. Both exits end in LoadHomeScene, and Leave can put either of them behind a
 * LeaveRound request.
 */
#include "slots/SlotSettingUI.h"

#include "audio/SoundController.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "engine/tween/Tw.h"
#include "engine/ui/Button.h"
#include "kit/DataManager.h"
#include "kit/LeaveRound.h"
#include "services/AnalyticsManager.h"

namespace q {

void SlotSettingUI::Begin() {
    for (GameObject* o : {SettingBtn, QuitBtn, FreeCoins})
        if (o) o->SetActive(false);
    Invoke([this] { SoundBtnFunction(); }, 2.5f);
}

void SlotSettingUI::SoundBtnFunction() {
    for (GameObject* o : {SettingBtn, QuitBtn, FreeCoins})
        if (o) o->SetActive(true);
}

void SlotSettingUI::LoadHomeScene() {
    if (AdManager::ads) AdManager::ads->ShowAd("video");
    if (SoundController::Sound) SoundController::Sound->ClickBtn();
    SceneManager::LoadScene("HomeScene");
}

void SlotSettingUI::BackToHomeScene() {
    if (AnalyticsManager::Instance) AnalyticsManager::Instance->EndGameTimer();
    LoadHomeScene();
}

void SlotSettingUI::Leave(bool toLobby) {
    // The exit is wrapped as a callable so leaveRound can hold it until the player has answered;
    // without a leaveRound it runs at once.
    auto way = [this, toLobby] { toLobby ? BackToHomeScene() : LoadHomeScene(); };
    if (leaveRound)
        leaveRound->Request(way);
    else
        way();
}

void SlotSettingUI::ShowRewardedVideo() {
    // A missing DataManager counts as 0 coins, so the video stays available. With 5 coins or more
    // the request is refused.
    const int coins = DataManager::Instance ? DataManager::Instance->Coins() : 0;
    if (coins > 4) {
        if (SoundController::Sound) SoundController::Sound->DisactiveButtonSound();
        return;
    }
    // Set before ShowAd, so the request is already marked when the advert reports back.
    IsFreeAds = 1;
    if (SoundController::Sound) SoundController::Sound->ClickBtn();
    if (AdManager::ads) AdManager::ads->ShowAd("rewardedVideo");
}

void SlotSettingUI::ReshowStartBtn() {
    if (SoundController::Sound) SoundController::Sound->CallBackSuccess();
    SceneManager::LoadScene("SlotMachine");
}

}  // namespace q
