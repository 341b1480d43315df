/*
 * Drives a claim button from the time service's refresh events. A refresh either enables or
 * disables the button, and a click pays a random gift through the reward popup and disables it
 * again. The label's text doubles as the state: both the click and the caption compare it with
 * kClaim, so changing that text elsewhere changes the behaviour.
 */
#include "services/DailyReward.h"

#include <algorithm>

#include "audio/SoundController.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "sdk/LocalNotifications.h"
#include "services/RewardTimer.h"
#include "services/RewardUIController.h"
#include "services/TimeManager.h"

namespace q {

void DailyReward::Awake() {
    // Reminders of an earlier run are stale: the claim state is decided again on this run's refresh.
    LocalNotifications::ClearAll();
}

void DailyReward::Start() {
    refreshing_ = TimeManager::OnRefreshing.Subscribe([this] { TimeManager_OnRefreshing(); });
    refreshed_ = TimeManager::OnRefresh.Subscribe([this](bool trusted) { TimeManager_OnRefresh(trusted); });
    if (dailyRewardBtn) dailyRewardAnimator = dailyRewardBtn->GetComponent<Animator>();
    StartRoutine(KeepCaptionMoving());
}

// The order matters: an open claim wins over any clock state, and the countdown is shown only once
// the clock is neither refreshing nor untrusted.
std::string DailyReward::CaptionText() const {
    if (timeLabel && timeLabel->text == kClaim)
        return std::to_string(minRewardCoinValue) + "-" + std::to_string(maxRewardCoinValue) + " coins: open it now";
    if (TimeManager::Refreshing()) return "Checking the clock online...";
    if (!TimeManager::Trusted()) return "Waits for the\nonline clock";
    return "Opens in " + FormatCountdown(TimeManager::GetTimeUntilCanClaim(_prefsID));
}

void DailyReward::Update() {
    if (!caption) return;
    const std::string text = CaptionText();
    // Runs every frame but assigns only when the words differ, so the label is left alone between
    // changes.
    if (caption->text != text) caption->text = text;
}

Routine DailyReward::KeepCaptionMoving() {
    // The countdown changes every second, also on a screen that otherwise rests.
    while (true) co_await Wait::Realtime(1.0);
}

void DailyReward::OnDestroy() {
    // The handlers capture this object, so they must be gone before it is.
    refreshing_.Reset();
    refreshed_.Reset();
    closedSubscriptions_.clear();
}

void DailyReward::TimeManager_OnRefresh(bool) {
    if (TimeManager::TryClaim(_prefsID))
        enableButton();
    else
        disableButton();
}

// The two flags are written as opposites in one place, so the animator is not left with both set.
void DailyReward::SetBools(bool active) {
    if (!dailyRewardAnimator) return;
    dailyRewardAnimator->SetBool("activate", active);
    dailyRewardAnimator->SetBool("deactivate", !active);
}

void DailyReward::enableButton() {
    if (timerButton) timerButton->interactable = true;
    if (timeLabel) timeLabel->text = kClaim;
    SetBools(true);
    LocalNotification n;
    n.id = 1;
    // 600000 ms is ten minutes, counted from the moment the button is enabled.
    n.delayMs = 600000;
    n.title = "Your gift is ready to be opened";
    n.text = "Tap to claim awesome gift";
    n.colorR = 255;
    n.colorG = 68;
    n.colorB = 68;
    n.colorA = 255;
    n.sound = n.vibrate = n.lights = true;
    n.largeIcon = "app_icon";
    n.customSound = "";
    n.channel = "default";
    n.actions = {};
    LocalNotifications::Schedule(n);
}

void DailyReward::disableButton() {
    if (timerButton) timerButton->interactable = false;
    if (timeLabel) timeLabel->text = kWait;
    SetBools(false);
}

// Can only switch the button on; switching it off is left to a refresh or a click.
void DailyReward::updateTime() {
    if (TimeManager::CanClaim(_prefsID, true)) enableButton();
}

void DailyReward::rewardClicked() {
    // Guards against paying twice: disableButton below sets the label to kWait, so a further click
    // returns here.
    if (!timeLabel || timeLabel->text != kClaim) return;
    Prefs::SetString("_timer", "Standby");
    SetBools(false);
    if (SoundController::Sound) SoundController::Sound->ClickBtn();
    // Integer division rounds the gift down to a multiple of 5: 37 pays 35, and 50 stays 50.
    ShowRewardUI(GetRandomRewardCoins() / 5 * 5);
    disableButton();
}

int DailyReward::GetRandomRewardCoins() const {
    // Swapped limits are put in order first, and 1 is added because the upper bound is exclusive;
    // 20 and 50 draw from 20 to 50.
    int lo = std::min(minRewardCoinValue, maxRewardCoinValue), hi = std::max(minRewardCoinValue, maxRewardCoinValue);
    return Random::Range(lo, hi + 1);
}

void DailyReward::ShowRewardUI(int reward) {
    auto closed = RewardUIController::Show(rewardUI, rewardUIBG, reward, [this] { OnRewardUIClosed(); });
    if (closed.active()) closedSubscriptions_.push_back(std::move(closed));
}

void DailyReward::OnRewardUIClosed() {
    closedSubscriptions_.clear();
    if (dailyRewardBtn) dailyRewardBtn->SetActive(true);
}

void DailyReward::HideRewardUI() { RewardUIController::Hide(rewardUI, rewardUIBG); }

}  // namespace q
