/*
 * Drives auto play through the forcePlay flags of the machine's default and free-spin modes.
 * Choose sets the flags and the count, the callbacks added in Bind count paid spins down and react
 * to features, and Stop clears everything. A count of 0 has two meanings, told apart by the
 * default mode's forcePlay: until stopped when it is on, not running when it is off. The two must
 * therefore change together.
 */
#include "slots/SlotPlayControls.h"

#include <string>

#include "audio/SoundController.h"
#include "engine/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "slots/CustomSlot.h"

namespace q {
namespace {
void Click() {
    if (SoundController::Sound) SoundController::Sound->ClickBtn();
}
}  // namespace

void SlotPlayControls::Bind() {
    // Stored as 0 or 1; anything else reads as the default.
    turbo_ = Prefs::GetInt(kTurboKey, 0) == 1;
    stopOnFeature_ = Prefs::GetInt(kStopOnFeatureKey, 1) != 0;
    // Applied before the null check, so the turbo button shows the stored setting even without a
    // machine.
    ApplyTurbo();
    if (chooser) chooser->SetActive(false);
    if (!slot) return;
    slot->callbacks.onSlotStateChange.Add([this] {
        // Count the paid spins of auto play as they start.
        if (slot->state() != SlotState::SpinStarting || slot->currentMode() != &slot->modes.defaultMode) return;
        if (!slot->modes.defaultMode.forcePlay || remaining_ <= 0) return;
        // The count drops as a spin starts, so after choosing 10 the flag goes off while the tenth
        // spin begins, and no eleventh follows.
        if (--remaining_ == 0) slot->modes.defaultMode.forcePlay = false;
    });
    slot->callbacks.onSlotModeChange.Add([this](SlotMode* last) {
        // Free spins play by themselves again at every new session.
        if (slot->currentMode() == &slot->modes.freeSpinMode && last != &slot->modes.freeSpinMode) {
            slot->modes.freeSpinMode.forcePlay = true;
            OnFeature();
        }
    });
    if (bonusSlot) bonusSlot->callbacks.onActivated.Add([this] { OnFeature(); });
    RefreshLabels();
}

// During free spins their own flag counts as running too, so AUTO acts as a stop there even when
// no paid auto play is on.
bool SlotPlayControls::IsRunning() const {
    if (!slot) return false;
    if (slot->modes.defaultMode.forcePlay) return true;
    return slot->currentMode() == &slot->modes.freeSpinMode && slot->modes.freeSpinMode.forcePlay;
}

void SlotPlayControls::PressAuto() {
    Click();
    if (IsRunning()) {
        Stop();
        return;
    }
    if (chooser) chooser->SetActive(!chooser->activeSelf());
}

void SlotPlayControls::CloseChooser() {
    if (chooser && chooser->activeSelf()) chooser->SetActive(false);
}

void SlotPlayControls::Choose(int32_t spins) {
    if (!slot) return;
    Click();
    if (chooser) chooser->SetActive(false);
    // A negative count is treated like 0, until stopped.
    remaining_ = spins > 0 ? spins : 0;
    slot->AutoPlayGame();
    slot->modes.defaultMode.forcePlay = true;
    // Takes up free spins again that an earlier Stop left waiting.
    if (slot->currentMode() == &slot->modes.freeSpinMode) slot->modes.freeSpinMode.forcePlay = true;
    RefreshLabels();
}

void SlotPlayControls::Stop() {
    if (!slot) return;
    slot->DisactiveAutoPlayGame();
    slot->modes.defaultMode.forcePlay = false;
    slot->modes.freeSpinMode.forcePlay = false;
    remaining_ = 0;
    RefreshLabels();
}

// Does nothing unless paid auto play is on. The free-spin flag is left alone, so the feature goes
// on by itself.
void SlotPlayControls::OnFeature() {
    if (!slot || !stopOnFeature_ || !slot->modes.defaultMode.forcePlay) return;
    // The feature itself still plays; paid auto play ends with it.
    slot->modes.defaultMode.forcePlay = false;
    remaining_ = 0;
}

void SlotPlayControls::ToggleStopOnFeature() {
    Click();
    stopOnFeature_ = !stopOnFeature_;
    Prefs::SetInt(kStopOnFeatureKey, stopOnFeature_ ? 1 : 0);
    RefreshLabels();
}

void SlotPlayControls::ToggleTurbo() {
    Click();
    turbo_ = !turbo_;
    Prefs::SetInt(kTurboKey, turbo_ ? 1 : 0);
    ApplyTurbo();
}

// Both machines get the same switch, so the bonus reels keep pace with the main ones.
void SlotPlayControls::ApplyTurbo() {
    if (slot) slot->turbo = turbo_;
    if (bonusSlot) bonusSlot->turbo = turbo_;
    if (turboLabel) turboLabel->text = turbo_ ? "TURBO ON" : "TURBO OFF";
    if (turboButton)
        if (auto* img = turboButton->gameObject->GetComponent<Image>())
            img->color = turbo_ ? Color{1, 0.85f, 0.3f, 1} : Color::White();
}

// Runs every frame, so a text is written only when it differs. The slot pointer is read only after
// IsRunning returned true, which rules out null. The number is hidden outside the default mode,
// where no paid spins are counted.
void SlotPlayControls::RefreshLabels() {
    if (autoLabel) {
        std::string s = "AUTO";
        if (IsRunning())
            s = remaining_ > 0 && slot->currentMode() == &slot->modes.defaultMode ? "STOP " + std::to_string(remaining_)
                                                                                  : "STOP";
        if (autoLabel->text != s) autoLabel->text = s;
    }
    if (stopOnFeatureLabel) {
        const std::string s = stopOnFeature_ ? "STOP ON BIG WIN OR FEATURE: ON" : "STOP ON BIG WIN OR FEATURE: OFF";
        if (stopOnFeatureLabel->text != s) stopOnFeatureLabel->text = s;
    }
}

void SlotPlayControls::Update() {
    // The wallet may end auto play (the machine's own gate), so the labels follow every frame.
    RefreshLabels();
}

}  // namespace q
