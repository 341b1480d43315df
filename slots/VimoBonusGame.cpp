#include "slots/VimoBonusGame.h"

#include <algorithm>
#include <climits>

#include "audio/SoundController.h"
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
    slotEvent = e;
    if (panel) panel->SetActive(true);
    if (bonusSlot)
        bonusSlot->Activate();
    else if (e)
        e->Deactivate();
}

void VimoBonusGame::OnActivated() {
    CustomSlot* s = bonusSlot;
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
    CustomSlot* main = vimo->slot;
    // The stake the player set, so a bonus won during free spins (which cost nothing) still pays.
    const int64_t stake =
        static_cast<int64_t>(main->modes.defaultMode.costPerLine) * main->gameInfo.bet * main->activeLines;
    const int64_t amount = std::clamp<int64_t>(stake, 0, INT32_MAX) * hit->payout;
    main->gameInfo.AddBalance(static_cast<int32_t>(std::clamp<int64_t>(amount, INT32_MIN, INT32_MAX)), nullptr);
}

void VimoBonusGame::OnRoundComplete() {
    if (bonusSlot) bonusSlot->Deactivate(false);
}

void VimoBonusGame::OnDeactivated() {
    if (panel && panel != (bonusSlot ? bonusSlot->gameObject : nullptr)) panel->SetActive(false);
    if (slotEvent) slotEvent->Deactivate();
    slotEvent = nullptr;
}

}  // namespace q
