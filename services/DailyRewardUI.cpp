/*
 * Each frame turns the time left on the daily timer into a label and an animator trigger. A grab
 * hides the button, opens the popup and restarts the timer; closing the popup brings the button
 * back. Update stops early while the button is hidden, so its active state links the two paths.
 */
#include "services/DailyRewardUI.h"

#include <string_view>

#include "audio/SoundController.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Text.h"
#include "services/DailyRewardController.h"
#include "services/RewardUIController.h"

namespace q {
namespace {
DailyRewardController* Timer() { return DailyRewardController::Instance; }
}  // namespace

void DailyRewardUI::Start() {
    if (dailyRewardBtn) dailyRewardAnimator = dailyRewardBtn->GetComponent<Animator>();
    StartRoutine(KeepCountdownMoving());
}

// Instance is read anew on each pass, so no timer pointer is held across a wait.
Routine DailyRewardUI::KeepCountdownMoving() {
    while (true) co_await Wait::Realtime(SecondsToNextTick(DailyRewardController::Instance));
}

void DailyRewardUI::OnDestroy() { closedSubscriptions_.clear(); }

void DailyRewardUI::SetTrigger(const char* trigger) {
    // Fired on a change of state only, so a resting button lets the frame loop sleep.
    if (lastTrigger_ == trigger) return;
    lastTrigger_ = trigger;
    if (!dailyRewardAnimator) return;
    // Triggers wait until a transition takes them: the other one must not fire later.
    dailyRewardAnimator->ResetTrigger(std::string_view(trigger) == "activate" ? "deactivate" : "activate");
    dailyRewardAnimator->SetTrigger(trigger);
}

void DailyRewardUI::Update() {
    auto* timer = Timer();
    if (!timer || timer->disable || !dailyRewardBtn || !dailyRewardBtn->activeSelf()) return;
    TimeSpan left = timer->TimeUntilReward();
    // Exactly zero already counts as ready.
    if (left.ticks <= 0) {
        if (dailyRewardBtnText) dailyRewardBtnText->text = kReady;
        SetTrigger("activate");
    } else {
        if (dailyRewardBtnText) dailyRewardBtnText->text = FormatCountdown(left);
        SetTrigger("deactivate");
    }
}

void DailyRewardUI::ShowStartUI() { ShowDailyRewardBtn(); }

void DailyRewardUI::ShowDailyRewardBtn() {
    // Only a disabled timer keeps the button hidden; a missing one does not.
    if (dailyRewardBtn && !(Timer() && Timer()->disable)) dailyRewardBtn->SetActive(true);
}

void DailyRewardUI::GrabDailyReward() {
    auto* sound = SoundController::Sound;
    auto* timer = Timer();
    if (!timer || !timer->CanRewardNow()) {
        if (sound) sound->DisactiveButtonSound();
        return;
    }
    if (sound) sound->ClickBtn();
    if (dailyRewardBtn) dailyRewardBtn->SetActive(false);
    // Integer division rounds down to a multiple of 5: a roll of 47 gives 47 / 5 = 9, then 45.
    ShowRewardUI(timer->GetRandomRewardCoins() / 5 * 5);
    timer->ResetNextRewardTime();
}

void DailyRewardUI::ShowRewardUI(int reward) {
    // The callback captures this, so OnDestroy drops the stored subscriptions with the component.
    auto closed = RewardUIController::Show(rewardUI, rewardUIBG, reward, [this] { OnRewardUIClosed(); });
    if (closed.active()) closedSubscriptions_.push_back(std::move(closed));
}

void DailyRewardUI::OnRewardUIClosed() {
    // Takes the newest entry; the check covers a close with nothing stored.
    if (!closedSubscriptions_.empty()) closedSubscriptions_.pop_back();
    if (dailyRewardBtn) dailyRewardBtn->SetActive(true);
}

void DailyRewardUI::HideRewardUI() { RewardUIController::Hide(rewardUI, rewardUIBG); }

}  // namespace q
