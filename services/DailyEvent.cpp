/*
 * Offers a rewarded video and pays a random gift through the reward popup. A click starts the
 * video and sets isFreeAd; FreeAdsCallBack clears it and shows the gift.
 */
#include "services/DailyEvent.h"

#include <climits>

#include "audio/SoundController.h"
#include "engine/Random.h"
#include "engine/ui/Button.h"
#include "services/AdManager.h"
#include "services/RewardUIController.h"

namespace q {

void DailyEvent::OnDestroy() { closedSubscriptions_.clear(); }

void DailyEvent::FreeCoinWatchAds() {
    auto* sound = SoundController::Sound;
    // If the button is off or no video is ready, the click only plays the refusal sound.
    if (timerButton && timerButton->interactable && AdManager::IsReady("rewardedVideo")) {
        if (sound) sound->ClickBtn();
        if (AdManager::ads) AdManager::ads->ShowAd("rewardedVideo");
        isFreeAd = 1;
    } else if (sound) {
        sound->DisactiveButtonSound();
    }
}

void DailyEvent::FreeAdsCallBack() {
    isFreeAd = 0;
    ShowRewardUI(GetRandomRewardCoins());
}

int DailyEvent::GetRandomRewardCoins() const {
    // The upper bound is exclusive, so 5 to 20 is drawn as Range(5, 21). INT_MAX is passed
    // unchanged because adding 1 would overflow.
    int upper = maxRewardCoinValue == INT_MAX ? INT_MAX : maxRewardCoinValue + 1;
    return Random::Range(minRewardCoinValue, upper);
}

void DailyEvent::ShowRewardUI(int reward) {
    auto closed = RewardUIController::Show(rewardUI, rewardUIBG, reward, [this] { OnRewardUIClosed(); });
    if (closed.active()) closedSubscriptions_.push_back(std::move(closed));
}

void DailyEvent::OnRewardUIClosed() {
    if (!closedSubscriptions_.empty()) closedSubscriptions_.pop_back();
}

void DailyEvent::HideRewardUI() { RewardUIController::Hide(rewardUI, rewardUIBG); }

}  // namespace q
