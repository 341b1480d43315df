/*
 * Presents a slot machine's play on screen: it answers the phases of a round with sounds, texts,
 * particles and floating amounts. OnReelStart for reel 0 clears the round's total, OnProcessHit
 * announces each hit, OnAddBalance adds winnings to the total and rolls the meter, and
 * OnRoundComplete shows the no-win text when nothing hit. Bet and line changes pass through
 * StakeLocked, which refuses them while free spins are pending or playing. Update polls the slot
 * and the coin store every time it runs, so the play button, the skip area and the money text need
 * no event to stay current.
 */
#include "slots/VimoUI.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "audio/SoundController.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/tween/Tw.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kit/BetMath.h"
#include "kit/DataManager.h"
#include "slots/CustomSlot.h"
#include "slots/SlotEffects.h"
#include "slots/Vimo.h"

namespace q {
namespace {

// Takes a pointer to a member function so that callers can choose a sound with a conditional
// expression. Without a controller the call is silent.
void Sfx(void (SoundController::*fn)()) {
    if (SoundController::Sound) (SoundController::Sound->*fn)();
}

// A holder's position in the effect layer's space (both hang under the same canvas).
Vector2 PositionIn(GameObject* layer, GameObject* obj) {
    // If either object is missing, the result is the layer's own origin.
    if (!layer || !obj) return {0, 0};
    const Vector3 w = obj->transform->position();
    const Vector3 l = layer->transform->position();
    return {w.x - l.x, w.y - l.y};
}

}  // namespace

void VimoUI::Initialize() {
    BaseSlotGameUI::Initialize();
    if (slot) slot->callbacks.onAddBalance.Add([this](BalanceInfo b) { OnAddBalance(b); });
    if (bonusPanel) bonusPanel->SetActive(false);
    if (skipArea) skipArea->SetActive(false);
    // Free spins left behind on leaving are played at the bet and lines they were won with.
    int32_t spins = 0, bet = 0, lines = 0;
    // The stored bet must still be in betList, since betIndex is derived from its place there. If
    // it is not, the return leaves the bet, the lines and the free spins as the base setup made
    // them.
    if (slot && slot->TakeResume(spins, bet, lines)) {
        const auto it = std::find(betList.begin(), betList.end(), bet);
        if (it == betList.end()) {
            Debug::LogError("slot: stored free spins name a bet this machine does not offer; dropped");
            return;
        }
        betIndex = static_cast<int32_t>(it - betList.begin());
        slot->gameInfo.bet = bet;
        slot->SwitchAllLines(false, true, true);
        for (int32_t i = 0; i < lines; ++i) slot->SwitchLine(i, true, true, true);
        slot->gameInfo.freeSpins = spins;
        RefreshBet();
        RefreshRoundInfo();
        if (textLines) textLines->text = std::to_string(slot->activeLines);
    }
}

bool VimoUI::PlayWouldAct() const {
    if (!slot) return false;
    return slot->isIdle() || slot->CanQuickStop() || slot->CanSkip();
}

void VimoUI::RollMeter() {
    if (!textWin) return;
    Text* meter = textWin;
    Tweens::Kill(meter->gameObject);
    const float from = meterShown_, to = static_cast<float>(roundWin_);
    // The target is recorded before the roll has run. After wins of 50 and 30 the meter rolls from
    // 0 to 50 and then from 50 to 80, even if the second win cuts the first roll short.
    meterShown_ = to;
    // Adding 0.5 before the cast rounds to the nearest coin, so 49.6 reads as 50. The tween is
    // tied to the meter's object, which is what Tweens::Kill is given to stop it.
    Tw::Virtual(
        from, to, slot && slot->turbo ? 0.15f : 0.35f,
        [meter](float v) { meter->text = "WIN " + std::to_string(static_cast<int64_t>(v + 0.5f)); }, meter->gameObject)
        .SetEase(Ease::OutQuad);
}

void VimoUI::OnActivated() {
    if (slot && slot->debug.skipIntro) return;
    Sfx(&SoundController::Intro);
    if (vimo && vimo->assets.tweens.tsIntro1) vimo->assets.tweens.tsIntro1->Play();
}

void VimoUI::OnRoundStart() { BaseSlotGameUI::OnRoundStart(); }

void VimoUI::OnReelStart(Reel* reel) {
    BaseSlotGameUI::OnReelStart(reel);
    // The first reel marks the start of a spin, so the reset happens once and not for each reel.
    // The roll is killed before the text is set, or its next step would write the old win over the
    // message.
    if (reel && reel->index == 0) {
        Sfx(&SoundController::Spin);
        Sfx(&SoundController::SpinLoop);
        roundWin_ = 0;
        meterShown_ = 0;
        if (textWin) {
            Tweens::Kill(textWin->gameObject);
            textWin->text = slot->currentMode() == &slot->modes.freeSpinMode ? "FREE SPIN" : "GOOD LUCK!";
        }
        if (textWinLine) textWinLine->text = "";
    }
}

void VimoUI::OnReelStop(Reel* reel) {
    Sfx(&SoundController::ReelStop);
    if (!reel) return;
    if (reel->index + 1 == static_cast<int32_t>(slot->reels.size())) Sfx(&SoundController::Spin);
}

void VimoUI::OnRoundComplete() {
    if (slot->gameInfo.roundHits == 0) {
        Sfx(&SoundController::Lose);
        // A free spin that pays nothing does not undo what the free spins have paid (shown at their end).
        if (textWin) textWin->text = slot->currentMode() == &slot->modes.freeSpinMode ? kNoWinThisSpin : kNoWin;
    }
    RefreshFreeSpin();
    RefreshBonus();
}

bool VimoUI::StakeLocked() const {
    // Free spins pay at the bet and lines they were won with.
    return slot && (slot->currentMode() == &slot->modes.freeSpinMode || slot->gameInfo.freeSpins > 0);
}

bool VimoUI::EnableNextLine() {
    // Success is judged by comparing the line count before and after. A locked stake and a base
    // call that changes nothing therefore both give the beep and false.
    const int32_t before = slot ? slot->activeLines : 0;
    if (!StakeLocked()) BaseSlotGameUI::EnableNextLine();
    const bool changed = slot && slot->activeLines != before;
    Sfx(changed ? &SoundController::Bet : &SoundController::Beep);
    return changed;
}

bool VimoUI::DisableCurrentLine() {
    const int32_t before = slot ? slot->activeLines : 0;
    if (!StakeLocked()) BaseSlotGameUI::DisableCurrentLine();
    const bool changed = slot && slot->activeLines != before;
    Sfx(changed ? &SoundController::Bet : &SoundController::Beep);
    return changed;
}

bool VimoUI::SetBet(int32_t index) {
    // The lock is tested first, so while it holds the base class is not asked to change the bet at
    // all.
    if (!StakeLocked() && BaseSlotGameUI::SetBet(index)) {
        Sfx(&SoundController::Bet);
        return true;
    }
    Sfx(&SoundController::Beep);
    return false;
}

void VimoUI::TogglePayTable() {
    Sfx(&SoundController::ClickBtn);
    if (payTable) payTable->SetActive(!payTable->activeSelf());
}

void VimoUI::ToggleFreeSpin(bool enable) {
    BaseSlotGameUI::ToggleFreeSpin(enable);
    ParticleSystem* shower = vimo ? vimo->assets.particleFreeSpin : nullptr;
    if (enable) {
        if (shower) shower->Play();
        if (backgroundSlot) Tw::ColorTo(backgroundSlot, freeSpinBGSlot, 0.6f);
        if (background) Tw::ColorTo(background, freeSpinBG, 0.6f);
    } else {
        if (shower) shower->Stop();
        if (backgroundSlot) Tw::ColorTo(backgroundSlot, Color::White(), 2);
        if (background) Tw::ColorTo(background, Color::White(), 2);
    }
}

void VimoUI::OnProcessHit(HitInfo* hit) {
    if (!hit || hit->hitHolders.empty() || !vimo) return;
    GameObject* layer = vimo->assets.effectParent;
    // One of the winning symbols speaks.
    SymbolHolder* speaker =
        hit->hitHolders[static_cast<size_t>(Random::Range(0, static_cast<int>(hit->hitHolders.size())))];
    if (layer && speaker->obj && speaker->symbol()) {
        const std::vector<std::string> en = {speaker->symbol()->talk};
        // Beside the reels at the speaker's row, on the side it stands nearer to.
        const Vector2 at = PositionIn(layer, speaker->obj);
        // With five reels, reels 0 and 1 speak on the left (0 and 2 are below 4), while the middle
        // reel and those after it speak on the right. A speaker without a reel also uses the
        // right.
        const float side =
            speaker->reel && speaker->reel->index * 2 < static_cast<int>(slot->reels.size()) - 1 ? -1.0f : 1.0f;
        // A symbol with no line of its own passes an empty list, not a list holding one blank
        // text.
        VimoEffectBalloon::Create(layer, {side * sideColumnX, at.y - 40})
            ->Play(RandomTalk(speaker->symbol()->talk.empty() ? std::vector<std::string>{} : en, {}));
    }
    const Symbol* sym = hit->hitSymbol;
    // A hit without a symbol counts as Custom, so it takes the bonus branch below and writes no
    // line text.
    const PayType type = sym ? sym->payType : PayType::Custom;
    const int n = hit->hitChains;
    auto& tw = vimo->assets.tweens;
    ParticleSystem* prize = vimo->assets.particlePrize;
    for (SymbolHolder* h : hit->hitHolders) {
        GameObject* obj = h->obj;
        // Each holder gets its own short timer at position 0 of the hit's sequence, so the bursts
        // on all winning symbols start together when the sequence plays. The tween set is captured
        // by reference and must still exist then.
        hit->sequence.Insert(0, Tw::Timer(0.01f).OnStart([=, &tw] {
            if (type != PayType::Normal) {
                Sfx(&SoundController::WinSpecial);
                if (tw.tsWinSpecial)
                    tw.tsWinSpecial->SetText(type == PayType::FreesSpin ? "Free Spin!" : "BONUS!", 0)->Play();
                return;
            }
            if (prize && obj && prize->gameObject->parent()) {
                prize->gameObject->transform->anchoredPosition = PositionIn(prize->gameObject->parent(), obj);
                // The burst grows with the cube of the chain: 3 symbols emit 2 particles, 4 emit 9
                // and 5 emit 28.
                prize->Emit((n - 2) * (n - 2) * (n - 2) + 1);
            }
            if (n <= 3)
                Sfx(&SoundController::WinSmall);
            else if (n == 4)
                Sfx(&SoundController::WinMedium);
            else
                Sfx(&SoundController::WinBig);
            if (n >= 4 && tw.tsWin) tw.tsWin->SetText(std::to_string(n) + "-IN-A-ROW!", n * 40)->Play();
        }));
    }
    if (textWinLine && sym) {
        std::string what;
        if (hit->line) {
            int index = 0;
            for (size_t i = 0; i < slot->lines.size(); ++i)
                if (&slot->lines[i] == hit->line) index = static_cast<int>(i) + 1;
            what = "LINE " + std::to_string(index) + ":  ";
        }
        std::string name = sym->name;
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char can hold for bytes outside ASCII.
        for (auto& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        what += std::to_string(n) + " x " + name;
        if (type == PayType::Normal)
            what += "  PAYS " + std::to_string(static_cast<int64_t>(hit->payout) * slot->gameInfo.bet);
        if (type == PayType::FreesSpin) what += "  +" + std::to_string(hit->payout) + " FREE SPINS";
        if (type == PayType::Custom) what += "  STARTS THE BONUS GAME";
        textWinLine->text = what;
    }
}

void VimoUI::OnAddBalance(const BalanceInfo& info) {
    if (info.amount == 0 || !vimo) return;
    if (info.amount < 0) {
        Sfx(&SoundController::Pay);
        if (vimo->assets.particlePay) vimo->assets.particlePay->Emit(3);
    } else {
        if (!info.hitInfo || info.hitInfo->hitChains <= 3)
            Sfx(&SoundController::EarnSmall);
        else
            Sfx(&SoundController::EarnBig);
        // The sum saturates, so a very large win stops at the limit and does not wrap to a
        // negative total.
        roundWin_ = SaturatingAdd(roundWin_, info.amount);
        RollMeter();
    }
    GameObject* layer = vimo->assets.effectParent;
    if (!layer) return;
    const std::string hint = info.hitInfo ? std::to_string(info.hitInfo->hitChains) + " in a row!" : "";
    // Charges rise from the spin button; wins float in the column beside the reels, each a step lower than
    // the last so that amounts in quick succession do not overlap.
    Vector2 at{640, -330};
    // Wins cycle through heights 200, 10 and -180 and then return to 200. Charges do not advance
    // the counter.
    if (info.amount > 0) at = {sideColumnX, 200.0f - static_cast<float>(moneyEffects_++ % 3) * 190.0f};
    VimoEffectMoney::Create(layer, at)->SetText(info.amount, hint)->Play(100, 3);
}

void VimoUI::Update() {
    if (buttonPlay) {
        const bool act = PlayWouldAct();
        // Here and below a property is written only when its value differs, which spares needless
        // changes on each update.
        if (buttonPlay->interactable != act) buttonPlay->interactable = act;
        if (playLabel) {
            const char* label = slot && slot->CanQuickStop() ? "STOP" : "SPIN";
            if (playLabel->text != label) playLabel->text = label;
        }
    }
    if (skipArea && slot) {
        const bool on = slot->CanSkip();
        if (skipArea->activeSelf() != on) skipArea->SetActive(on);
    }
    // RefreshMoney is an empty override in this class, so this poll is what keeps the amount
    // current. Without a DataManager it shows 0.
    if (textMoney) {
        const std::string s = std::to_string(DataManager::Instance ? DataManager::Instance->Coins() : 0);
        if (textMoney->text != s) textMoney->text = s;
    }
}

}  // namespace q
