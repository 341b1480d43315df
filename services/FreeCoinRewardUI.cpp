/*
 * Combines two conditions, an expired cooldown and a loaded video, into one of three labels:
 * ACTIVE, WAIT or the countdown. Watching and paying are separate steps: FreeCoinWatchAds spends
 * one from the count and asks for the advert, and FreeAdsCallBack rolls the coins and opens the
 * popup. The cooldown restarts when the count runs out, so a payout changes neither of them.
 */
#include "services/FreeCoinRewardUI.h"

#include <string>
#include <string_view>

#include "audio/SoundController.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "kit/DataManager.h"
#include "services/AdManager.h"
#include "services/DailyRewardController1.h"
#include "services/RewardUIController.h"

namespace q {
namespace {
SoundController* Sound() { return SoundController::Sound; }
DailyRewardController1* Timer() { return DailyRewardController1::Instance; }
bool VideoReady() { return AdManager::IsReady("rewardedVideo"); }
}  // namespace

void FreeCoinRewardUI::Start() {
    if (dailyRewardBtn) dailyRewardAnimator = dailyRewardBtn->GetComponent<Animator>();
    StartRoutine(KeepCountdownMoving());
}

Routine FreeCoinRewardUI::KeepCountdownMoving() {
    while (true) co_await Wait::Realtime(SecondsToNextTick(DailyRewardController1::Instance));
}

void FreeCoinRewardUI::OnDestroy() { closedSubscriptions_.clear(); }

void FreeCoinRewardUI::SetLabels(const std::string& text) {
    for (Text* t : {dailyRewardBtnText, dailyRewardBtnText1, dailyRewardBtnText2})
        if (t) t->text = text;
    // Compares the characters, not the pointers: "ACTIVE" leaves the shop button bright, while
    // "WAIT" or a countdown dims it.
    if (shopVideoBtn) shopVideoBtn->dimmed = text != kActive;
}

void FreeCoinRewardUI::SetTrigger(const char* trigger) {
    // Fired when the state changes rather than every frame: the button then rests and the frame loop can sleep.
    if (lastTrigger_ == trigger) return;
    lastTrigger_ = trigger;
    if (!dailyRewardAnimator) return;
    // Triggers wait until a transition takes them: the other one must not fire later.
    dailyRewardAnimator->ResetTrigger(std::string_view(trigger) == "activate" ? "deactivate" : "activate");
    dailyRewardAnimator->SetTrigger(trigger);
}

void FreeCoinRewardUI::Update() {
    // Stands before the early return below so that the count stays current even while the button
    // is hidden.
    if (CountNumAds && DataManager::Instance) CountNumAds->text = std::to_string(DataManager::Instance->FreeAdNumber());
    auto* timer = Timer();
    if (!timer || timer->disable || !dailyRewardBtn || !dailyRewardBtn->activeSelf()) return;
    TimeSpan left = timer->TimeUntilReward();
    bool canReward = left.ticks <= 0;
    bool ready = VideoReady();
    if (canReward && ready) {
        SetLabels(kActive);
        SetTrigger("activate");
    } else {
        // With the cooldown over but no video loaded, this text is replaced by WAIT further down
        // in the same call, so it never stays on the labels.
        SetLabels(FormatCountdown(left));
        SetTrigger("deactivate");
    }
    if (canReward && !ready) {
        SetLabels(kWait);
        SetTrigger("deactivate");
    }
}

void FreeCoinRewardUI::FreeCoinWatchAds() {
    auto* timer = Timer();
    auto* wallet = DataManager::Instance;
    // Checked before the count is touched: a refused click plays a sound and spends nothing.
    if (!timer || !timer->CanRewardNow() || !VideoReady() || !wallet) {
        if (Sound()) Sound()->DisactiveButtonSound();
        return;
    }
    int count = wallet->FreeAdNumber();
    if (count >= 1 && count <= 10) {
        wallet->RemoveFreeAdNumber(1);
        if (Sound()) Sound()->ClickBtn();
        if (AdManager::ads) AdManager::ads->ShowAd("rewardedVideo");
        // Set after asking: the answer always comes on a later frame.
        isFreeAd = 1;
    } else if (Sound()) {
        Sound()->DisactiveButtonSound();
    }
    // Reads the count again after the removal. A count of 1 has become 0, so the wait restarts and
    // ten are added; a count of 4 has become 3 and the timer is left alone.
    if (wallet->FreeAdNumber() <= 0) {
        timer->ResetNextRewardTime();
        wallet->AddFreeAdNumber(10);
    } else if (Sound()) {
        Sound()->DisactiveButtonSound();
    }
}

void FreeCoinRewardUI::FreeAdsCallBack() {
    // Cleared first, so the request is no longer marked as pending when the popup opens.
    isFreeAd = 0;
    if (dailyRewardBtn) dailyRewardBtn->SetActive(false);
    // Rounds down to a multiple of 5, so 19 pays 15. Without a timer the payout is 5, the same as
    // the timer's minimum.
    int reward = Timer() ? Timer()->GetRandomRewardCoins() / 5 * 5 : 5;
    ShowRewardUI(reward);
}

void FreeCoinRewardUI::ShowRewardUI(int reward) {
    auto closed = RewardUIController::Show(rewardUI, rewardUIBG, reward, [this] { OnRewardUIClosed(); });
    if (closed.active()) closedSubscriptions_.push_back(std::move(closed));
}

void FreeCoinRewardUI::OnRewardUIClosed() {
    if (!closedSubscriptions_.empty()) closedSubscriptions_.pop_back();
    if (dailyRewardBtn) dailyRewardBtn->SetActive(true);
}

void FreeCoinRewardUI::HideRewardUI() { RewardUIController::Hide(rewardUI, rewardUIBG); }

void FreeCoinRewardUI::ShowStartUI() { ShowDailyRewardBtn(); }

void FreeCoinRewardUI::ShowDailyRewardBtn() {
    if (dailyRewardBtn && !(Timer() && Timer()->disable)) dailyRewardBtn->SetActive(true);
}

}  // namespace q
