/*
 * Adds up the credits of each round and of each free-spin session, and turns them into timed
 * panels. Balance events feed both totals, the round's end compares its total with the bet, and a
 * mode change opens or closes the session. Both kinds of panel are built as sequences and handed
 * to the machine's event queue.
 */
#include "slots/SlotWinShow.h"

#include <algorithm>
#include <string>

#include "audio/SoundController.h"
#include "engine/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/tween/Tw.h"
#include "engine/ui/Text.h"
#include "slots/CustomSlot.h"
#include "slots/SlotPlayControls.h"

namespace q {

void SlotWinShow::Bind() {
    if (bigWin) bigWin->SetActive(false);
    if (featurePanel) featurePanel->SetActive(false);
    // Without a machine nothing is subscribed, which is why the handlers use slot without testing
    // it.
    if (!slot) return;
    slot->callbacks.onAddBalance.Add([this](BalanceInfo b) { OnAddBalance(b); });
    slot->callbacks.onRoundStart.Add([this] { roundWin_ = 0; });
    slot->callbacks.onRoundComplete.Add([this] { OnRoundComplete(); });
    slot->callbacks.onSlotModeChange.Add([this](SlotMode* last) { OnModeChange(last); });
}

int64_t SlotWinShow::TotalBet() const {
    if (!slot) return 0;
    // The cast comes first so the whole product is worked out in 64 bits. A cost of 1 per line, a
    // bet of 10 and 20 lines give 200.
    return static_cast<int64_t>(slot->modes.defaultMode.costPerLine) * slot->gameInfo.bet * slot->activeLines;
}

void SlotWinShow::OnAddBalance(const BalanceInfo& info) {
    // Zero and negative amounts are dropped, so a charge does not reduce the win.
    if (info.amount <= 0) return;
    roundWin_ += info.amount;
    if (slot->currentMode() == &slot->modes.freeSpinMode) sessionWin_ += info.amount;
}

void SlotWinShow::OnRoundComplete() {
    const int64_t bet = TotalBet();
    const int64_t win = roundWin_;
    roundWin_ = 0;
    // At a total bet of 200, a win of 3000 is a BIG WIN and 10000 a MEGA WIN. A bet of zero is
    // ruled out first because every round would reach its threshold.
    if (bet <= 0 || win < bet * kBigWin) return;
    Celebrate(win, win >= bet * kMegaWin);
    if (controls) controls->OnFeature();
}

void SlotWinShow::Celebrate(int64_t win, bool mega) {
    if (!bigWin) return;
    // Turbo halves the count-up, from 5 to 2.5 seconds or from 3 to 1.5.
    const float countUp = (mega ? 5.0f : 3.0f) * (slot->turbo ? 0.5f : 1.0f);
    // Members are copied to locals so the callbacks capture the widgets themselves and not this
    // object.
    GameObject* panel = bigWin;
    Text* title = bigWinTitle;
    Text* amount = bigWinAmount;
    ParticleSystem* shower = coinShower;
    auto seq = CreateSequence(false);
    seq.InsertCallback(0, [=] {
        panel->SetActive(true);
        panel->transform->localScale = {0.6f, 0.6f, 1};
        Tw::Scale(panel, {1, 1, 1}, 0.35f).SetEase(Ease::OutBack);
        if (title) title->text = mega ? "MEGA WIN" : "BIG WIN";
        if (amount) amount->text = "0";
        if (shower) shower->Play();
        if (SoundController::Sound) SoundController::Sound->WinSpecial();
    });
    // The amount counts up to the win, then holds a moment.
    seq.Insert(0.2f, Tw::Virtual(
                         0.0f, static_cast<float>(win), countUp,
                         [amount](float v) {
                             // Adding 0.5 before the cast rounds to the nearest whole coin.
                             if (amount) amount->text = std::to_string(static_cast<int64_t>(v + 0.5f));
                         },
                         panel)
                         .SetEase(Ease::OutCubic));
    seq.AppendInterval(1.2f);
    seq.AppendCallback([=] {
        // Writes the exact integer at the end, since a float cannot hold every whole number above
        // 16777216 and the count-up may finish slightly off.
        if (amount) amount->text = std::to_string(win);
        if (shower) shower->Stop();
        if (SoundController::Sound) SoundController::Sound->EarnBig();
        panel->SetActive(false);
    });
    slot->AddEvent(seq);
}

void SlotWinShow::ShowFeature(const std::string& title, const std::string& amountText, float seconds) {
    if (!featurePanel) return;
    GameObject* panel = featurePanel;
    Text* t = featureTitle;
    Text* a = featureAmount;
    auto seq = CreateSequence(false);
    seq.InsertCallback(0, [=] {
        panel->SetActive(true);
        panel->transform->localScale = {0, 0, 1};
        Tw::Scale(panel, {1, 1, 1}, 0.4f).SetEase(Ease::OutBack);
        if (t) t->text = title;
        if (a) a->text = amountText;
        if (SoundController::Sound) SoundController::Sound->Bonus();
    });
    // The interval starts together with the 0.4 second growth, so that growth is part of the
    // panel's time on screen.
    seq.AppendInterval(seconds * (slot->turbo ? 0.5f : 1.0f));
    seq.AppendCallback([panel] { panel->SetActive(false); });
    slot->AddEvent(seq);
}

// Only crossing into or out of free-spin mode shows a panel; a change that stays on one side shows
// none.
void SlotWinShow::OnModeChange(SlotMode* last) {
    const SlotMode* now = slot->currentMode();
    const SlotMode* free = &slot->modes.freeSpinMode;
    if (now == free && last != free) {
        // Cleared on entry, not on exit, so the closing panel and sessionWin() can still read the
        // total of the last session.
        sessionWin_ = 0;
        const int32_t n = slot->gameInfo.freeSpins;
        ShowFeature(std::to_string(n) + (n == 1 ? " FREE SPIN" : " FREE SPINS"), "GOOD LUCK!", 2.0f);
    } else if (last == free && now != free) {
        ShowFeature("FREE SPINS PAID", sessionWin_ > 0 ? "+" + std::to_string(sessionWin_) : "NO WIN", 2.5f);
    }
}

}  // namespace q
