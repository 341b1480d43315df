/*
 * Runs a bonus round on a second machine while the main machine's event is held open. Activate
 * stores that event and switches the bonus machine on, whose callbacks then start the round, pay
 * the hit, switch it off and finally release the event. pending and paidCurrent_ record what is
 * still owed, so that OnDestroy can settle it if the scene ends midway. Bind must come before
 * Activate, or nothing starts the round.
 */
#include "slots/VimoBonusGame.h"

#include <algorithm>
#include <climits>

#include "audio/SoundController.h"
#include "engine/ui/Text.h"
#include "kit/DataManager.h"
#include "slots/CustomSlot.h"
#include "slots/SlotEffects.h"
#include "slots/Vimo.h"

namespace q {

void VimoBonusGame::Bind() {
    if (!bonusSlot) return;
    auto& c = bonusSlot->callbacks;
    c.onNewSymbolAppear.Add([this] { OnNewSymbolAppear(); });
    c.onActivated.Add([this] { OnActivated(); });
    c.onProcessHit.Add([this](HitInfo* h) { OnProcessHit(h); });
    c.onRoundComplete.Add([this] { OnRoundComplete(); });
    c.onDeactivated.Add([this] { OnDeactivated(); });
}

void VimoBonusGame::Activate(SlotEvent* e) {
    if (vimo && vimo->assets.tweens.BonusTxt) vimo->assets.tweens.BonusTxt->Play();
    if (SoundController::Sound) SoundController::Sound->Bonus();
    // Kept until OnDeactivated ends it. With no bonus machine to call that handler, the event is
    // ended right here.
    slotEvent = e;
    paidCurrent_ = false;
    if (textWin) textWin->text = "THE REELS PICK YOUR PRIZE";
    if (panel) panel->SetActive(true);
    if (bonusSlot)
        bonusSlot->Activate();
    else if (e)
        e->Deactivate();
}

void VimoBonusGame::OnActivated() {
    CustomSlot* s = bonusSlot;
    // The start goes through the bonus machine's event queue instead of being called inside its
    // activation callback.
    s->AddEvent([s] { s->StartRound(); });
}

void VimoBonusGame::OnNewSymbolAppear() {
    if (SoundController::Sound) SoundController::Sound->SpinBonus();
}

void VimoBonusGame::OnProcessHit(HitInfo* hit) {
    if (!hit || !vimo || !vimo->slot) return;
    if (auto* banner = vimo->assets.tweens.tsWinSpecial) {
        banner->SetText((hit->hitSymbol ? hit->hitSymbol->name : std::string()) + "!", 150)->Play();
    }
    // A stake of 200 and a payout of 25 give 5000. The product is formed in 64 bits and clamped so
    // that the later cast to 32 bits cannot wrap.
    const int64_t amount = std::clamp<int64_t>(Stake() * hit->payout, 0, INT32_MAX);
    // Tells OnDestroy that the running game has been paid, so leaving before it closes does not
    // pay it twice.
    paidCurrent_ = true;
    if (textWin && hit->hitSymbol)
        textWin->text = std::to_string(hit->hitChains) + " x " + hit->hitSymbol->name + ":  " +
                        std::to_string(hit->payout) + " x TOTAL BET = " + std::to_string(amount);
    vimo->slot->gameInfo.AddBalance(static_cast<int32_t>(amount), nullptr);
}

int64_t VimoBonusGame::Stake() const {
    if (!vimo || !vimo->slot) return 0;
    const CustomSlot* main = vimo->slot;
    // The stake the player set, so a bonus won during free spins (which cost nothing) still pays.
    const int64_t stake =
        static_cast<int64_t>(main->modes.defaultMode.costPerLine) * main->gameInfo.bet * main->activeLines;
    return std::clamp<int64_t>(stake, 0, INT32_MAX);
}

void VimoBonusGame::OnDestroy() {
    if (!bonusSlot || !DataManager::Instance) return;
    // pending includes the running game. With pending at 2 and one settled hit on the main
    // machine, 3 games are owed; if the running one is already paid, 2 are left to draw.
    int32_t unpaid = pending + (vimo && vimo->slot ? vimo->slot->settledCustomHits : 0);
    if (slotEvent && paidCurrent_) {
        --unpaid;
    } else if (slotEvent && bonusSlot->settledCustomHits > 0) {
        // The running bonus game had stopped its reels: it pays what they show.
        DataManager::Instance->AddCoins(
            static_cast<int32_t>(std::clamp<int64_t>(Stake() * bonusSlot->settledCustomPayout, 0, INT32_MAX)),
            CoinSource::Win);
        --unpaid;
    }
    // Games not played yet (or still spinning) are played out now.
    for (int32_t i = 0; i < unpaid; ++i)
        DataManager::Instance->AddCoins(
            static_cast<int32_t>(std::clamp<int64_t>(Stake() * bonusSlot->DrawRoundPayout(), 0, INT32_MAX)),
            CoinSource::Win);
    // Cleared so these games cannot be counted as owed again.
    pending = 0;
}

void VimoBonusGame::OnRoundComplete() {
    if (bonusSlot) bonusSlot->Deactivate(false);
}

void VimoBonusGame::OnDeactivated() {
    // The panel is left alone when it is the bonus machine's own object.
    if (panel && panel != (bonusSlot ? bonusSlot->gameObject : nullptr)) panel->SetActive(false);
    if (slotEvent) slotEvent->Deactivate();
    // A null event means no game is running, which is what OnDestroy tests.
    slotEvent = nullptr;
    // The floor of 0 covers a game that was activated without being counted in pending.
    pending = std::max(0, pending - 1);
    paidCurrent_ = false;
}

}  // namespace q
