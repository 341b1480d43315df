/*
 * Answers the blackjack scene's top-bar buttons by passing them on to the bet bar, the sound, the
 * ads and the scene loader. The helpers are looked up at the moment of use, and a missing one is
 * skipped instead of being treated as an error. Leaving the table goes through LeaveRound when one
 * is set, and the way to the lobby then runs from its callback.
 */
#include "blackjack/UIAnimation.h"

#include "audio/SoundController.h"
#include "blackjack/CardGame.h"
#include "blackjack/SliderScriptBJ.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/tween/Tw.h"
#include "engine/ui/Button.h"
#include "kit/DataManager.h"
#include "kit/LeaveRound.h"
#include "services/AdManager.h"
#include "services/AnalyticsManager.h"
#include "services/FreeCoinRewardUI.h"

namespace q {
namespace {
SoundController* Sound() { return SoundController::Sound; }

// The instance found in the scene wins over the static one; both can be null, so callers test the
// result.
AdManager* Ads() {
    AdManager* ads = World::FindObjectOfType<AdManager>();
    return ads ? ads : AdManager::ads;
}
}  // namespace

void UIAnimation::StartAnimation() {
    if (StartAnimator) {
        StartAnimator->SetBool("Off", false);
        StartAnimator->SetTrigger("On");
    }
    if (auto* game = World::FindObjectOfType<CardGame>()) game->ResetBtn();
    auto* bar = SliderScriptBJ::_sliderScipt;
    if (bar && bar->IsOpen()) bar->ClickBet();
}

void UIAnimation::HideAnimation() {
    if (!StartAnimator) return;
    StartAnimator->SetBool("On", false);
    StartAnimator->SetTrigger("Off");
}

void UIAnimation::ResetAnimationParameters() {
    if (!StartAnimator) return;
    StartAnimator->SetBool("On", false);
    StartAnimator->SetBool("Off", false);
}

void UIAnimation::Show_Bar() {
    if (auto* bar = SliderScriptBJ::_sliderScipt) bar->ClickBet();
}

void UIAnimation::BackToHomeScene() {
    if (AnalyticsManager::Instance) AnalyticsManager::Instance->EndGameTimer();
    if (auto* ads = Ads()) ads->ShowAd("video");
    if (Sound()) Sound()->ClickBtn();
    SceneManager::LoadScene("HomeScene");
}

void UIAnimation::LeaveTable() {
    // The lambda keeps `this`, so this object has to outlive the question.
    if (leaveRound)
        leaveRound->Request([this] { BackToHomeScene(); });
    else
        BackToHomeScene();
}

void UIAnimation::ShowRewardedVideo() {
    // Without a DataManager the balance counts as 0, so the video is still offered; a single coin
    // is enough to refuse it.
    const int coins = DataManager::Instance ? DataManager::Instance->Coins() : 0;
    if (coins > 0) {
        if (Sound()) Sound()->DisactiveButtonSound();
        return;
    }
    FreeCoinRewardUI::isFreeAd = 2;
    if (Sound()) Sound()->ClickBtn();
    if (auto* ads = Ads()) ads->ShowAd("rewardedVideo");
}

void UIAnimation::ReshowStartBtn() {
    if (Sound()) Sound()->CallBackSuccess();
    SceneManager::LoadScene("Blackjack");
}

}  // namespace q
