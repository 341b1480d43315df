/*
 * Runs a round through the stages in st: deal, inprocess, draw, inprocess, end, and back to deal
 * in Reset. Draw answers both the DEAL and the DRAW press, and timed routines move the stage on
 * while tweens turn the cards. Each slot gets its new face halfway through its turn, taken from
 * Common::cardsOut, and facePending_ tells which slots still wait for one. Reward settles the hand
 * once the faces are in place, and FinishForLeave takes a shortcut through the same steps when the
 * player leaves.
 */
#include "poker/RotateCard.h"

#include <algorithm>

#include "audio/SoundController.h"
#include "engine/Prefs.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kit/BetMath.h"
#include "kit/DataManager.h"
#include "poker/CardDraw.h"
#include "poker/Common.h"
#include "poker/DoubleUp.h"
#include "poker/PokerTrainer.h"
#include "poker/Reward.h"
#include "poker/SliderScript.h"
#include "services/AdManager.h"
#include "stats/SessionStats.h"

namespace q {

int32_t RotateCard::Balance() { return DataManager::Instance ? DataManager::Instance->Coins() : 0; }

void RotateCard::Start() {
    rotateCard = this;
    if (TutText) TutText->text = kWelcome;
    ApplyPace();
}

void RotateCard::Update() {
    if (BetButton) BetButton->interactable = st == StageDealAndDraw::deal;
    // DEAL and DRAW look usable exactly when a press acts.
    for (auto [obj, stage] : {std::pair{DealBtn, StageDealAndDraw::deal}, std::pair{DrawBtn, StageDealAndDraw::draw}})
        if (auto* b = obj ? obj->GetComponent<Button>() : nullptr) b->interactable = st == stage;
}

bool RotateCard::Fast() const { return Prefs::GetInt(kFastPref, 0) == 1; }

void RotateCard::ToggleFast() {
    Prefs::SetInt(kFastPref, Fast() ? 0 : 1);
    if (SoundController::Sound) SoundController::Sound->ClickBtn();
    // Comes after the setting is stored, because ApplyPace reads it back to choose the pace.
    ApplyPace();
}

void RotateCard::ApplyPace() {
    const PokerPace& p = Fast() ? fastPace : pace;
    time = p.time;
    timeDelay = p.timeDelay;
    settleDelay = p.settleDelay;
    if (fastLabel) fastLabel->text = Fast() ? "FAST ON" : "FAST OFF";
    if (auto* img = fastButton ? fastButton->gameObject->GetComponent<Image>() : nullptr)
        img->color = Fast() ? Color{1, 0.85f, 0.3f, 1} : Color::White();
}

std::string RotateCard::WinLine(const std::string& hand, int32_t win) {
    return hand + " - YOU WIN " + std::to_string(win) + "!";
}

void RotateCard::OnDestroy() {
    if (rotateCard == this) rotateCard = nullptr;
}

// Slots are counted from 1 by their place among the children of parentCards, the same children
// Reward::Result reads.
GameObject* RotateCard::Slot(int n) const {
    if (!Reward::reward || !Reward::reward->parentCards) return nullptr;
    auto& slots = Reward::reward->parentCards->gameObject->children();
    if (n < 1 || n > static_cast<int>(slots.size())) return nullptr;
    return slots[static_cast<size_t>(n - 1)].get();
}

// The tag's scale is the sign of a hold: beyond half size it counts as shown, even while still
// growing or folding.
bool RotateCard::HoldShown(int n) const {
    if (n < 1 || n > 5 || !holds[static_cast<size_t>(n - 1)]) return false;
    return holds[static_cast<size_t>(n - 1)]->transform->localScale.x > 0.5f;
}

void RotateCard::ShowFace(GameObject* slot, const std::string& sprite) {
    if (auto* img = slot ? slot->GetComponent<Image>() : nullptr) img->SetSprite(sprite);
}

// In the inprocess and end stages neither branch runs, so a press does nothing to the hand.
void RotateCard::Draw() {
    if (SliderScript::sliderScipt && SliderScript::sliderScipt->IsOpen()) SliderScript::sliderScipt->ClickBet();
    Reward* reward = Reward::reward;
    Common* common = Common::common;
    if (st == StageDealAndDraw::deal) {
        if (Balance() <= 0) {
            if (finger) finger->SetActive(true);
            if (common && common->overlayMoney) common->overlayMoney->SetActive(true);
            if (reward) reward->SetBet(1);
            return;
        }
        int32_t bet = reward ? reward->Bet() : 1;
        // The stake is cut to what is there: bet 20 with 12 coins plays for 12.
        if (bet > Balance()) {
            bet = Balance();
            if (reward) reward->SetBet(bet);
        }
        // Leaves before any coin is taken and with the stage still at deal, so the player can
        // press again or change the bet.
        if (stakeCheck_.HoldsDeal(bet, Balance())) {
            if (TutText) TutText->text = stakeCheck_.Line();
            return;
        }
        if (DataManager::Instance) DataManager::Instance->RemoveCoins(bet, CoinSource::Win);
        // From here the round counts as staked; Reset reports it and puts the value back to -1.
        roundStake = bet;
        if (reward) reward->roundPaid = 0;
        SessionStats::Staked(StatsGame::VideoPoker, bet);
        if (PokerTrainer::trainer) PokerTrainer::trainer->OnDeal();
        if (TutText) TutText->text = kHoldHint;
        if (DealBtn) DealBtn->SetActive(false);
        if (DrawBtn) DrawBtn->SetActive(true);
        if (txtTabDraw) txtTabDraw->SetActive(false);
        // The last hand stayed face up until now; the new one is dealt over it.
        if (reward) reward->HideBanners();
        for (int n = 1; n <= 5; ++n) ShowFace(Slot(n), cardZero);
        // The count goes back to 0 and is raised to 1 in the same press, so ten deals lie between
        // one ad and the next.
        if (countClickDraw == 10) {
            if (AdManager::ads) AdManager::ads->ShowAd("video");
            countClickDraw = 0;
        }
        ++countClickDraw;
        if (overlayBet) overlayBet->SetActive(true);
        Common::holdList.clear();
        // The list is refilled at the deal and not at DRAW, so replacement cards come from what
        // the deal left of this same list.
        Common::cardsOut = common ? common->CARDS : std::vector<std::string>{};
        drawPressed_ = false;
        st = StageDealAndDraw::inprocess;
        StartRoutine(ChangeStage(StageDealAndDraw::draw));
        for (int i = 0; i < 5; ++i) {
            // Tells OnComplete that this slot is owed a card. A turn that ends with the mark
            // cleared keeps the face already there.
            facePending_[static_cast<size_t>(i)] = true;
            StartRoutine(DelayRotation(ObjectHandle(Slot(i + 1)), i));
        }
    } else if (st == StageDealAndDraw::draw) {
        // Called while the dealt faces still show, as the trainer may yet have to read them; the
        // loop below turns them down.
        if (PokerTrainer::trainer) PokerTrainer::trainer->OnDraw(Common::holdList);
        if (TutText) TutText->text = kGoodLuck;
        if (DealBtn) DealBtn->SetActive(true);
        if (DrawBtn) DrawBtn->SetActive(false);
        int k = 0;
        for (int n = 1; n <= 5; ++n) {
            if (std::find(Common::holdList.begin(), Common::holdList.end(), n) != Common::holdList.end()) continue;
            ShowFace(Slot(n), cardZero);
            facePending_[static_cast<size_t>(n - 1)] = true;
            // k counts replaced cards and not slots, so held ones leave no gap. With 1 and 3 held
            // and a stagger of 0.4, cards 2, 4 and 5 start at 0, 0.4 and 0.8 seconds.
            StartRoutine(DelayRotation2(ObjectHandle(Slot(n)), k++));
        }
        // From now on FinishForLeave goes by the pending marks instead of the holds.
        drawPressed_ = true;
        st = StageDealAndDraw::inprocess;
        StartRoutine(EndRotation());
    }
}

void RotateCard::Hold(GameObject* btn) {
    if (!btn) return;
    int32_t n = 0;
    if (!ParseWholeNumber(btn->name, n) || n < 1 || n > 5) return;
    Animator* tag = holds[static_cast<size_t>(n - 1)] ? FindAnimator(holds[static_cast<size_t>(n - 1)]) : nullptr;
    auto& list = Common::holdList;
    // Releasing works in any stage, holding in the draw stage alone.
    if (HoldShown(n)) {
        PlayState(tag, "zoom in");
        std::erase(list, n);
    } else if (st == StageDealAndDraw::draw) {
        PlayState(tag, "zoom out");
        // A tag still below half size counts as not shown, so a quick second tap lands here again.
        // A doubled entry would make EndRotation count too many held cards and settle too early.
        if (std::find(list.begin(), list.end(), n) == list.end()) list.push_back(n);
    }
}

void RotateCard::Show_Bar() {
    if (SliderScript::sliderScipt) SliderScript::sliderScipt->ClickBet();
}

void RotateCard::Reset() {
    // Every round ends here: a loss, a declined double-up, or the end of the double-up game. The final hand
    // stays face up to be read until the next deal turns it over.
    if (roundStake >= 0)
        SessionStats::Settled(StatsGame::VideoPoker, roundStake, Reward::reward ? Reward::reward->roundPaid : 0);
    // A second Reset then finds nothing staked and does not record the round twice.
    roundStake = -1;
    Common::holdList.clear();
    if (Reward::reward) Reward::reward->StopRowBlink();
    for (auto* tag : holds)
        if (tag && tag->transform->localScale.x > 0.5f) PlayState(FindAnimator(tag), "zoom in");
    st = StageDealAndDraw::deal;
    if (overlayBet) overlayBet->SetActive(false);
    StartRoutine(SHOWTABDRAWPLAY());
}

void RotateCard::FinishForLeave() {
    if (!RoundUnderWay()) return;
    if (st == StageDealAndDraw::end) {
        // Settled and paid; a double-up game under way is taken as it stands.
        if (DoubleUp::doubleUp) DoubleUp::doubleUp->Take();
        Reset();
        return;
    }
    // Has to come first: a ChangeStage or EndRotation left running would later change the stage
    // again or settle the hand a second time.
    StopAllRoutines();  // the turns waiting for their stagger, the stage change, the result
    turnsLeft_ = 0;     // the turns in flight end without a face of their own
    for (int n = 1; n <= 5; ++n) {
        const bool held = std::find(Common::holdList.begin(), Common::holdList.end(), n) != Common::holdList.end();
        bool& pending = facePending_[static_cast<size_t>(n - 1)];
        // Before DRAW every card not held is replaced; after it, those still waiting for their new face.
        if (drawPressed_ ? pending : !held) ShowFace(Slot(n), CardDraw::TakeFrom(Common::cardsOut));
        // Turns still in flight reach OnComplete, find no mark and leave the card just placed
        // alone.
        pending = false;
    }
    // Set before Result, because a losing hand calls Reset in there and the stage must stay at
    // deal afterwards.
    st = StageDealAndDraw::end;
    if (Reward::reward) Reward::reward->Result();
    if (RoundUnderWay()) Reset();  // a win: no double-up offer for a player who is leaving
}

Routine RotateCard::FingerActive() {
    co_await Wait::Seconds(1.2);
    if (finger) finger->SetActive(true);
    if (Common::common && Common::common->overlayMoney) Common::common->overlayMoney->SetActive(true);
}

// Holds open after two half turns, 2.6 seconds at a time of 1.3. With a stagger of 0.4 the fifth
// card shows its face at 1.6 + 1.3 = 2.9, so the stage can change before the last face is up.
Routine RotateCard::ChangeStage(StageDealAndDraw to) {
    co_await Wait::Seconds(2.0 * time);
    st = to;
}

Routine RotateCard::SHOWTABDRAWPLAY() {
    co_await Wait::Seconds(4.0);
    int32_t shown = 0;
    bool positive = Reward::reward && Reward::reward->txtMoney &&
                    ParseWholeNumber(Reward::reward->txtMoney->text, shown) && shown > 0;
    // The stage is looked at again after the wait, since a new hand may have been dealt in those
    // four seconds.
    if (st == StageDealAndDraw::deal && positive && txtTabDraw) txtTabDraw->SetActive(true);
}

Routine RotateCard::DelayRotation(ObjectHandle slot, int index) {
    // The turn is counted from here, stagger included, until the tween back to 0 degrees ends in
    // OnComplete.
    ++turnsLeft_;
    if (index > 0) co_await Wait::Seconds(index * static_cast<double>(timeDelay));
    RotateChangeCard(slot.Get());
}

Routine RotateCard::DelayRotation2(ObjectHandle slot, int index) {
    ++turnsLeft_;
    if (index > 0) co_await Wait::Seconds(index * static_cast<double>(timeDelay));
    Rotate2(slot.Get());
}

Routine RotateCard::EndRotation() {
    // Waits one stagger for each replaced card plus the settle pause. With two cards held at 0.4
    // and 1.0 that is 3 * 0.4 + 1.0 = 2.2 seconds, while the last face shows at 0.8 + 1.3 = 2.1.
    // With all five held just the pause is left.
    co_await Wait::Seconds(timeDelay * (5.0 - static_cast<double>(Common::holdList.size())) + settleDelay);
    st = StageDealAndDraw::end;
    if (Reward::reward) Reward::reward->Result();
    if (PokerTrainer::trainer) PokerTrainer::trainer->OnResult();
}

void RotateCard::RotateChangeCard(GameObject* slot) {
    if (!slot) return;
    ObjectHandle self(gameObject), h(slot);
    // At 90 degrees the card stands edge-on, so its picture can be swapped unseen. The handles are
    // checked when the tween ends, because the table or the slot may be gone by then.
    TweenRotation(slot->transform, {0, 90, 0}, time, easeTypeGoTo, [this, self, h] {
        if (self.Get()) OnComplete(h);
    });
}

void RotateCard::Rotate2(GameObject* slot) {
    if (!slot) return;
    ObjectHandle self(gameObject), h(slot);
    TweenRotation(slot->transform, {0, 90, 0}, time, easeTypeGoTo, [this, self, h] {
        if (self.Get()) OnComplete2(h);
    });
}

// The second half of every turn, for dealt and replaced cards alike: give the slot its card if one
// is owed, then turn it back to face the player.
void RotateCard::OnComplete(ObjectHandle h) {
    GameObject* slot = h.Get();
    if (!slot) return;
    if (SoundController::Sound) SoundController::Sound->VideoPoker_DealOrDrawCard();
    int32_t n = 0;
    // A hand finished early already holds this slot's card.
    if (ParseWholeNumber(slot->name, n) && n >= 1 && n <= 5 && facePending_[static_cast<size_t>(n - 1)]) {
        facePending_[static_cast<size_t>(n - 1)] = false;
        ShowFace(slot, CardDraw::TakeFrom(Common::cardsOut));
    }
    TweenRotation(slot->transform, {0, 0, 0}, time, easeTypeGoTo, [this, self = ObjectHandle(gameObject)] {
        // FinishForLeave sets the count to 0 with turns still in flight, and the check keeps their
        // endings from taking it below that.
        if (self.Get() && turnsLeft_ > 0) --turnsLeft_;
    });
}

void RotateCard::OnComplete2(ObjectHandle h) { OnComplete(h); }

}  // namespace q
