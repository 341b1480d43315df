/*
 * Keeps a slot machine's labels and its free-spin and bonus objects in step with the game. Bind
 * subscribes to the slot's callbacks, Initialize sets the opening bet and fills the labels, and
 * from then on the handlers refresh whatever an event may have changed. The figures are read from
 * the slot at each refresh, so the labels hold no state of their own. Labels and objects are
 * optional, and unset ones are skipped.
 */
#include "slots/BaseSlotGameUI.h"

#include <algorithm>
#include <string>

#include "engine/ui/Text.h"
#include "slots/CustomSlot.h"

namespace q {

void BaseSlotGameUI::Bind() {
    // A second call would register every handler twice; without a slot the flag stays false, so
    // Bind can be called again once one is set.
    if (bound_ || !slot) return;
    bound_ = true;
    auto& c = slot->callbacks;
    c.onActivated.Add([this] { OnActivated(); });
    c.onDeactivated.Add([this] { OnDeactivated(); });
    c.onRoundStart.Add([this] { OnRoundStart(); });
    c.onReelStart.Add([this](Reel* r) { OnReelStart(r); });
    c.onReelStop.Add([this](Reel* r) { OnReelStop(r); });
    c.onProcessHit.Add([this](HitInfo* h) { OnProcessHit(h); });
    c.onRoundComplete.Add([this] { OnRoundComplete(); });
    c.onSlotStateChange.Add([this] { OnSlotStateChange(); });
    c.onSlotModeChange.Add([this](SlotMode* m) { OnSlotModeChange(m); });
    c.onLineSwitch.Add([this](Line* l) { OnLineSwitch(l); });
}

void BaseSlotGameUI::Initialize() {
    if (!slot) return;
    slot->Initialize();
    if (goFreeSpin) goFreeSpin->SetActive(false);
    if (goBonus) goBonus->SetActive(false);
    betIndex = std::clamp<int32_t>(betIndex, 0, static_cast<int32_t>(betList.size()) - 1);
    // Set before the refreshes below, since both the bet and the round cost are read from
    // gameInfo.
    if (!betList.empty()) slot->gameInfo.bet = betList[static_cast<size_t>(betIndex)];
    RefreshMoney();
    RefreshBet();
    RefreshRoundCost();
}

void BaseSlotGameUI::OnRoundStart() { RefreshRoundInfo(); }

void BaseSlotGameUI::OnReelStart(Reel* reel) {
    // Only the reel with index 0 triggers this, so the money is not redrawn for each of the other
    // reels.
    if (reel && reel->index == 0) {
        RefreshRoundInfo();
        RefreshMoney();
    }
}

// The mode being left is switched off before the current one is switched on, so going from free
// spins to free spins ends with the object shown.
void BaseSlotGameUI::OnSlotModeChange(SlotMode* last) {
    if (last == &slot->modes.freeSpinMode) ToggleFreeSpin(false);
    if (slot->currentMode() == &slot->modes.freeSpinMode) ToggleFreeSpin(true);
    if (last == &slot->modes.bonusMode) ToggleBonus(false);
    if (slot->currentMode() == &slot->modes.bonusMode) ToggleBonus(true);
    RefreshFreeSpin();
    RefreshBonus();
    RefreshRoundCost();
}

void BaseSlotGameUI::OnLineSwitch(Line*) {
    if (textLines && slot) textLines->text = std::to_string(slot->activeLines);
    // The cost is refreshed along with the line count so that the two labels agree.
    RefreshRoundCost();
}

void BaseSlotGameUI::RefreshMoney() {
    if (textMoney && slot) textMoney->text = std::to_string(slot->gameInfo.balance);
}

void BaseSlotGameUI::RefreshRoundCost() {
    if (textRoundCost && slot) textRoundCost->text = std::to_string(slot->gameInfo.roundCost());
}

void BaseSlotGameUI::RefreshBet() {
    if (textBet && slot) textBet->text = std::to_string(slot->gameInfo.bet);
    if (textLines && slot) textLines->text = std::to_string(slot->activeLines);
}

void BaseSlotGameUI::RefreshRoundInfo() {
    RefreshFreeSpin();
    RefreshBonus();
    RefreshRoundCost();
}

void BaseSlotGameUI::ToggleFreeSpin(bool enable) {
    if (goFreeSpin) goFreeSpin->SetActive(enable);
}

void BaseSlotGameUI::RefreshFreeSpin() {
    if (textFreeSpin && slot) textFreeSpin->text = std::to_string(slot->gameInfo.freeSpins);
}

void BaseSlotGameUI::ToggleBonus(bool enable) {
    if (goBonus) goBonus->SetActive(enable);
}

void BaseSlotGameUI::RefreshBonus() {
    if (textBonus && slot) textBonus->text = std::to_string(slot->gameInfo.bonuses);
}

// Changes the bet only while the slot is idle and unlocked. With three bets, indexes 0 to 2 are
// accepted and 3 or -1 is refused. On refusal the old bet and index stay untouched.
bool BaseSlotGameUI::SetBet(int32_t index) {
    if (!slot || slot->isLocked() || index < 0 || slot->state() != SlotState::Idle ||
        index >= static_cast<int32_t>(betList.size()))
        return false;
    betIndex = index;
    slot->gameInfo.bet = betList[static_cast<size_t>(index)];
    RefreshBet();
    RefreshRoundCost();
    return true;
}

// Neither line call touches the labels; OnLineSwitch updates them when the slot reports the
// change.
bool BaseSlotGameUI::EnableNextLine() { return slot && slot->EnableNextLine(); }
bool BaseSlotGameUI::DisableCurrentLine() { return slot && slot->DisableCurrentLine(); }

}  // namespace q
