#include "services/AdManager.h"

#include "audio/SoundController.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "engine/SingleInstance.h"
#include "engine/World.h"
#include "kit/DataManager.h"
#include "sdk/AdvertSdk.h"
#include "services/CoinToast.h"
#include "services/DailyEvent.h"
#include "services/FreeCoinRewardUI.h"

namespace q {
namespace {
ShowResult FromSdk(AdvertResult r) {
    switch (r) {
        case AdvertResult::Failed:
            return ShowResult::Failed;
        case AdvertResult::Skipped:
            return ShowResult::Skipped;
        case AdvertResult::Finished:
            return ShowResult::Finished;
    }
    // Reached only by a value outside the enum, which then pays nothing.
    return ShowResult::Failed;
}

// The blackjack and slot free coins: 50 to 99, shown as they are paid.
void CreditFreeCoins() {
    if (!DataManager::Instance) return;
    const int coins = Random::Range(50, 100);
    DataManager::Instance->AddCoins(coins, CoinSource::Advert);
    ShowCoinGrant(coins);
}
}  // namespace

AdManager::AdManager() : gameID(Settings::Get("ads.gameId", "quintaro-local")) {}

void AdManager::Awake() {
    // Every copy initialises the service, even one that goes at once.
    AdvertSdk::Initialize(gameID, false);
    if (!ClaimInstance(this, ads)) return;
    DontDestroyOnLoad(gameObject);
}

void AdManager::OnDestroy() { ReleaseInstance(this, ads); }

bool AdManager::IsReady(const std::string& placement) { return AdvertSdk::IsReady(placement); }

void AdManager::ShowAd(const std::string& zone) {
    if (!AdvertSdk::IsReady(zone)) return;
    AdvertSdk::Show(zone, [zone](AdvertResult r) {
        // A reward video closed before its end pays nothing, and the player is told so.
        if (r == AdvertResult::Skipped && zone == "rewardedVideo") ShowNotice(kClosedEarly);
        // The facade lives for the whole run; without one nobody is left to pay.
        if (ads) ads->AdCallbackhandler(FromSdk(r));
    });
}

void AdManager::AdCallbackhandler(ShowResult result) {
    AdvertSdk::Initialize(gameID, false);
    if (result == ShowResult::Failed) {
        Debug::Log("I swear this has never happened to me before");
        return;
    }
    if (result == ShowResult::Skipped) {
        Debug::Log("Ad skipped. Son, I am dissapointed in you");
        return;
    }
    // Finished: the first rule that matches pays, whichever placement it was.
    if (hooks.beforeRules && hooks.beforeRules()) return;
    // The flag is not cleared here, because DailyEvent::FreeAdsCallBack does that before it shows
    // the reward.
    if (DailyEvent::isFreeAd == 1) {
        if (auto* e = World::FindObjectOfType<DailyEvent>()) e->FreeAdsCallBack();
        return;
    }
    if (FreeCoinRewardUI::isFreeAd == 1) {
        if (auto* panel = World::FindObjectOfType<FreeCoinRewardUI>()) panel->FreeAdsCallBack();
        return;
    }
    // Needs both flags at 0. With isFreeAd 0 and slotIsFreeAds 1, this rule and the next are
    // passed over and the slot rule at the end pays.
    if (FreeCoinRewardUI::isFreeAd == 0 && slotIsFreeAds == 0) {
        if (hooks.getMoreCoin) hooks.getMoreCoin();
        return;
    }
    if (FreeCoinRewardUI::isFreeAd == 2) {
        // Cleared so that the next finished video does not match this rule again unless the flag
        // is set anew.
        FreeCoinRewardUI::isFreeAd = 0;
        CreditFreeCoins();
        if (hooks.reshowStartBtn) hooks.reshowStartBtn();
        return;
    }
    if (slotIsFreeAds == 1) {
        if (hooks.clearSlotHint) hooks.clearSlotHint();
        slotIsFreeAds = 0;
        CreditFreeCoins();
        if (SoundController::Sound) SoundController::Sound->CallBackSuccess();
    }
}

}  // namespace q
