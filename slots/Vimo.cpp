/*
 * Decides what a press of the spin button does: Play() first lets it stop turning reels or end a
 * win presentation, and only then considers a new spin. A hit whose symbol has the Custom pay type
 * queues a bonus game as an event of the machine. Update() keeps the out-of-coins objects in step
 * with checktut.
 */
#include "slots/Vimo.h"

#include "audio/SoundController.h"
#include "engine/Input.h"
#include "engine/tween/Tw.h"
#include "engine/ui/CanvasGroup.h"
#include "kit/DataManager.h"
#include "slots/CustomSlot.h"
#include "slots/SlotEffects.h"
#include "slots/VimoBonusGame.h"

namespace q {

void Vimo::Bind() {
    if (!slot) return;
    slot->callbacks.onProcessHit.Add([this](HitInfo* h) { OnProcessHit(h); });
    if (mold) mold->SetActive(false);
    if (slot->debug.skipIntro || !cg) return;
    // With the default transitionTime of 3, the group stays invisible for 1.5 seconds and fades in
    // over the next 1.5.
    cg->alpha = 0;
    Tw::Fade(cg, 1, transitionTime * 0.5f).SetDelay(transitionTime * 0.5f);
}

void Vimo::Update() {
    if (slot && slot->debug.useDebugKeys) {
        if (Input::GetKeyDown("1") && assets.tweens.BonusTxt) assets.tweens.BonusTxt->Play();
        if (Input::GetKeyDown("2") && assets.tweens.tsWinSpecial) assets.tweens.tsWinSpecial->Play();
        if (Input::GetKeyDown("3") && assets.tweens.tsIntro1) assets.tweens.tsIntro1->Play();
        if (Input::GetKeyDown("F10")) QueueBonus();
    }
    if (Finger && Finger->activeSelf() != checktut) Finger->SetActive(checktut);
    if (OverlayMoney && OverlayMoney->activeSelf() != checktut) OverlayMoney->SetActive(checktut);
}

void Vimo::Play() {
    if (!slot) return;
    // A second press while the reels turn stops them all at once.
    if (slot->QuickStop()) return;
    // A press during the win presentation ends it.
    if (slot->SkipPresentation()) return;
    const int coins = DataManager::Instance ? DataManager::Instance->Coins() : 0;
    if (slot->state() == SlotState::Idle && !allowDebt && coins < slot->gameInfo.roundCost()) {
        // With a round cost of 20, 10 coins only beep, while 4 or fewer also raise the hint.
        if (coins <= 4) {
            if (Finger) Finger->SetActive(true);
            if (OverlayMoney) OverlayMoney->SetActive(true);
            checktut = true;
        }
        if (SoundController::Sound) SoundController::Sound->Beep();
        return;
    }
    slot->Play();
}

void Vimo::OnProcessHit(HitInfo* hit) {
    if (hit && hit->hitSymbol && hit->hitSymbol->payType == PayType::Custom) QueueBonus();
}

void Vimo::QueueBonus() {
    if (!slot || !bonusGame) return;
    auto e = std::make_shared<SlotEvent>();
    VimoBonusGame* bonus = bonusGame;
    // Counted when queued, not when started, so VimoBonusGame::OnDestroy() also pays games still
    // waiting.
    ++bonus->pending;
    e->onActivate = [bonus](SlotEvent* self) { bonus->Activate(self); };
    slot->AddEvent(e);
}

}  // namespace q
