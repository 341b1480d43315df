/*
 * Turns the slot where the lucky wheel stops into coins or a loss, and keeps the offered spin
 * control in step with the balance. A video spin travels through the static flag isFreeSpin:
 * WatchAdsToSpin sets it, the advert facade later calls FinishedVideoRule, and that clears it and
 * starts a spin as soon as the wheel is idle. The numbered handlers lead to SpinResult, which
 * shows the text and pays or records the loss. InstallLuckyWheelAdvertRule must have run, or a
 * finished video never reaches the wheel.
 */
#include "services/SpinWheelController.h"

#include <string>

#include "audio/SoundController.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/Text.h"
#include "kit/DataManager.h"
#include "services/AdManager.h"
#include "services/AnalyticsManager.h"
#include "services/PrizeWheel.h"

namespace q {
namespace {
// Coins of handler n (1..10); 0 is a losing slot.
constexpr int kPrizes[10] = {100, 0, 500, 0, 1000, 0, 50000, 0, 2000, 0};
}  // namespace

void SpinWheelController::Update() {
    // At 100 coins the paid control shows, at 99 the video one; with no wallet canPay is false, so
    // the video control shows. SetActive is called only on a change, not every frame.
    bool canPay = DataManager::Instance && DataManager::Instance->Coins() >= kSpinCost;
    if (SpinNormal && SpinNormal->activeSelf() != canPay) SpinNormal->SetActive(canPay);
    if (SpinAfterWatchAds && SpinAfterWatchAds->activeSelf() == canPay) SpinAfterWatchAds->SetActive(!canPay);
}

void SpinWheelController::OnDisable() {
    isFreeSpin = 0;
    if (resultText) resultText->text = "";
}

void SpinWheelController::WatchAdsToSpin() {
    // Without a ready video the flag stays 0, so a later video from another screen cannot be taken
    // for a wheel spin.
    if (!AdManager::ads || !AdManager::IsReady("rewardedVideo")) {
        if (SoundController::Sound) SoundController::Sound->DisactiveButtonSound();
        return;
    }
    if (SoundController::Sound) SoundController::Sound->ClickBtn();
    AdManager::ads->ShowAd("rewardedVideo");
    isFreeSpin = 1;  // after asking: the answer comes on a later frame
}

void SpinWheelController::FreeSpinCallBack() {
    // Cleared before the spin is queued, so one finished video gives one spin.
    isFreeSpin = 0;
    PrizeWheel* target = wheel ? wheel : World::FindObjectOfType<PrizeWheel>();
    if (!target) return;
    StartRoutine(SpinWhenIdle(target));
}

Routine SpinWheelController::SpinWhenIdle(PrizeWheel* target) {
    // The wheel lives in this controller's panel: it dies no later than this routine.
    co_await Wait::Until([target] { return !target->IsPlaying(); });
    target->StartSpinning(-1);
}

bool SpinWheelController::FinishedVideoRule() {
    // False passes the finished video on to the facade's other rules. True claims it for the
    // wheel, even when no controller is found and the flag is merely cleared.
    if (isFreeSpin != 1) return false;
    if (auto* c = World::FindObjectOfType<SpinWheelController>())
        c->FreeSpinCallBack();
    else
        isFreeSpin = 0;
    return true;
}

void InstallLuckyWheelAdvertRule() { AdManager::hooks.beforeRules = SpinWheelController::FinishedVideoRule; }

void SpinWheelController::Win(int number, int coins) {
    if (SoundController::Sound) SoundController::Sound->VideoPoker_Win();
    if (DataManager::Instance) DataManager::Instance->AddCoins(coins, CoinSource::Wheel);
    if (AnalyticsManager::Instance) AnalyticsManager::Instance->TrackGameWin(coins);
    Debug::Log(std::to_string(number));
}

void SpinWheelController::Lose(int number) {
    if (AnalyticsManager::Instance) AnalyticsManager::Instance->TrackGameLoss();
    if (SoundController::Sound) SoundController::Sound->VideoPoker_Lose();
    Debug::Log(std::to_string(number));
}

int SpinWheelController::PrizeCoins(int n) { return n >= 1 && n <= 10 ? kPrizes[n - 1] : 0; }

bool SpinWheelController::SpinResult(int n) {
    // The bounds are checked before the table is indexed. Handler 3 reads kPrizes[2], shows "+500"
    // and pays 500; handler 2 reads 0 and shows "TRY AGAIN". The result says that n was known, not
    // that it won.
    if (n < 1 || n > 10) return false;
    int coins = kPrizes[n - 1];
    if (resultText) resultText->text = coins > 0 ? "+" + std::to_string(coins) : "TRY AGAIN";
    if (coins > 0)
        Win(n, coins);
    else
        Lose(n);
    return true;
}

void SpinWheelController::SpinResult1() { SpinResult(1); }
void SpinWheelController::SpinResult2() { SpinResult(2); }
void SpinWheelController::SpinResult3() { SpinResult(3); }
void SpinWheelController::SpinResult4() { SpinResult(4); }
void SpinWheelController::SpinResult5() { SpinResult(5); }
void SpinWheelController::SpinResult6() { SpinResult(6); }
void SpinWheelController::SpinResult7() { SpinResult(7); }
void SpinWheelController::SpinResult8() { SpinResult(8); }
void SpinWheelController::SpinResult9() { SpinResult(9); }
void SpinWheelController::SpinResult10() { SpinResult(10); }

}  // namespace q
