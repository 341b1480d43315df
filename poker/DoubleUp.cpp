/*
 * Runs the double-up game from the offer after a win to its payout or loss. OpenDoubleUpPanel
 * takes the stake out of the balance, then each round is a Pick followed by OpenCard, which raises
 * the prize or ends the game. Take pays the prize, and both endings go through CloseDoubleUpPanel,
 * which resets the table after a delay. `offerOpen` on Reward guards the answer to the offer,
 * while `losed`, `closing_` and `taken_` guard the game itself.
 */
#include "poker/DoubleUp.h"

#include "audio/SoundController.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kit/BetMath.h"
#include "kit/DataManager.h"
#include "poker/CardDraw.h"
#include "poker/Common.h"
#include "poker/HandEvaluator.h"
#include "poker/PokerMotion.h"
#include "poker/Reward.h"
#include "poker/RotateCard.h"

namespace q {
namespace {
SoundController* Sfx() { return SoundController::Sound; }
// Scene references may be unset, so a null object is skipped.
void Show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

bool PickMatches(kindChose pick, char suit) {
    switch (pick) {
        case kindChose::black:
            return suit == 's' || suit == 'c';
        case kindChose::red:
            return suit == 'd' || suit == 'h';
        case kindChose::spade:
            return suit == 's';
        case kindChose::heart:
            return suit == 'h';
        case kindChose::club:
            return suit == 'c';
        case kindChose::diamond:
            return suit == 'd';
        case kindChose::none:
            return false;
    }
    return false;
}

bool IsSuitPick(kindChose pick) {
    // Whatever is neither none nor a colour counts as a suit, so a new kind of pick added to the
    // enum would too.
    return pick != kindChose::none && pick != kindChose::black && pick != kindChose::red;
}

// Read afresh for each prize, so Reward must keep this value unchanged until the game is over.
int32_t DoubleUp::Stake() { return Reward::reward ? Reward::reward->valueRewardOri : 0; }

void DoubleUp::Start() {
    Show(DoubleUpImgObj, false);
    doubleUp = this;
}

void DoubleUp::OnDestroy() {
    if (doubleUp == this) doubleUp = nullptr;
}

void DoubleUp::OpenDoubleUpPanel() {
    Reward* reward = Reward::reward;
    // One answer per offer: a second press while the popup zooms away does nothing.
    if (!reward || !reward->offerOpen) return;
    reward->offerOpen = false;
    PlayState(reward->doubleUpAnimator, "zoom in");
    int32_t stake = Stake();
    if (txtX2) txtX2->text = Times(stake, 2);
    if (txtX4) txtX4->text = Times(stake, 4);
    if (Common::common) Show(Common::common->overlay, false);
    // The closing routine leaves `taken_` and `closing_` as they are, so a new game has to clear
    // them here.
    taken_ = false;
    closing_ = false;
    losed = false;
    count = 0;
    sumDoubleWin = stake;
    if (imgOpenDoubleUp) imgOpenDoubleUp->SetSprite(douldZeroCard);
    Show(DoubleUpImgObj, true);
    ShowPlayable(true);
    Show(doubleUpPanel, true);
    StartRoutine(BlinkHelp());
    // The stake leaves both the balance and the round's total, and Take adds the whole prize to
    // both. With a win of 10, opening takes 10 off and taking 40 puts 40 back, a net gain of 30.
    if (DataManager::Instance) DataManager::Instance->RemoveCoins(stake, CoinSource::Win);
    if (Reward::reward) Reward::reward->roundPaid -= stake;
}

// Declining moves no coins: the stake is taken only when the panel opens, so the win stays as it
// was.
void DoubleUp::CloseDoubleUp() {
    Reward* reward = Reward::reward;
    if (!reward || !reward->offerOpen) return;
    reward->offerOpen = false;
    PlayState(reward->doubleUpAnimator, "zoom in");
    reward->ShowScore();
    if (Common::common) Show(Common::common->overlay, false);
    if (RotateCard::rotateCard) RotateCard::rotateCard->Reset();
    Show(DoubleUpImgObj, false);
}

// The pick may be changed until the card is turned; the last one counts. `selected` keeps the help
// from blinking.
void DoubleUp::Pick(q::kindChose pick) {
    kindChose = pick;
    selected = true;
    Show(effectCard, true);
    for (auto* h : helpBlinkArr) Show(h, false);
}

void DoubleUp::OpenCard() {
    // The card's back doubles as a lock: while a face shows, further presses do nothing until
    // DownCard restores the back 2.5 s later.
    if (!imgOpenDoubleUp || imgOpenDoubleUp->spriteName() != douldZeroCard || losed || closing_) return;
    StartRoutine(DownCard());
    // `count` indexes the five history slots below, so a sixth card must not get past this line.
    if (count > 4 || kindChose == q::kindChose::none) return;

    std::vector<std::string> faces = Common::common ? Common::common->CARDS : std::vector<std::string>{};
    // The card is not removed, so every turn draws from the full set of faces and the same card
    // can come up again.
    std::string card = CardDraw::PickFrom(faces);
    CardId id;
    // Leaves before `count` changes, so an empty or unreadable face costs the player nothing and
    // the pick stands.
    if (!ParseCardName(card, id)) return;
    Show(effectCard, false);
    if (Image* slot = cardDoubleUp[static_cast<size_t>(count)]) {
        slot->SetSprite(id.suit == 's'   ? spadeCross
                        : id.suit == 'c' ? clubCross
                        : id.suit == 'h' ? heartCross
                                         : diamonCross);
        slot->gameObject->SetActive(true);
    }
    imgOpenDoubleUp->SetSprite(card);
    // A wrong card gives none. The pick itself cannot be none at this point, so the comparison
    // below is true only for a right card.
    result = PickMatches(kindChose, id.suit) ? kindChose : q::kindChose::none;
    // The history slot used the old count and the prize uses the new one: the first card fills
    // slot 0 and pays as k = 1.
    int k = ++count;
    Reward* reward = Reward::reward;
    if (kindChose == result) {
        sumDoubleWin = DoubleUpPrize(Stake(), k, IsSuitPick(kindChose));
        if (txtTake) txtTake->text = std::to_string(sumDoubleWin);
        if (reward) reward->ShowWin("+" + std::to_string(sumDoubleWin), reward->winAnimator);
        if (txtX2) txtX2->text = Times(sumDoubleWin, 2);
        if (txtX4) txtX4->text = Times(sumDoubleWin, 4);
        if (Sfx()) Sfx()->VideoPoker_Win();
        selected = false;
        StartRoutine(BlinkHelp());
        if (particle) particle->Emit(60);
        if (Sfx()) Sfx()->VideoPoker_MoreCoin();
    } else {
        if (reward) reward->ShowWin("You lose", reward->loseAnimator);
        // Nothing is left to pick or take: the panel says so until it closes.
        if (txtLost) txtLost->text = "WRONG CARD\nTHE WIN OF " + std::to_string(sumDoubleWin) + " IS LOST";
        ShowPlayable(false);
        if (auto* rc = RotateCard::rotateCard; rc && rc->TutText) rc->TutText->text = RotateCard::kDoubleUpLost;
        losed = true;
        // Cleared only after the message above has quoted the lost amount.
        sumDoubleWin = 0;
        if (txtTake) txtTake->text = "LOST";
        // Shuts out further cards and TAKE WIN during the 1.6 s in which the loss is shown.
        closing_ = true;
        StartRoutine(CloseDoubleUpPanel(1.6f));
        if (Sfx()) Sfx()->VideoPoker_Lose();
    }
    kindChose = q::kindChose::none;
    result = q::kindChose::none;
}

void DoubleUp::Take() {
    // Paid once per game; after a lost card there is nothing to take.
    if (taken_ || closing_ || losed || !doubleUpPanel || !doubleUpPanel->activeInHierarchy()) return;
    taken_ = true;
    closing_ = true;
    StartRoutine(CloseDoubleUpPanel(0.2f));
    Show(DoubleUpImgObj, false);
    // Taking before any card has been turned gives back exactly the stake.
    int32_t prize = count == 0 ? Stake() : sumDoubleWin;
    if (auto* rc = RotateCard::rotateCard; rc && rc->TutText)
        rc->TutText->text = RotateCard::WinLine("DOUBLE UP", prize);
    if (DataManager::Instance) DataManager::Instance->AddCoins(prize, CoinSource::Win);
    if (Reward::reward) Reward::reward->roundPaid += prize;
}

// Both endings come here. The wait leaves the result on screen; then the slots, the pick and the
// winning hand are cleared and the table is reset.
Routine DoubleUp::CloseDoubleUpPanel(float time) {
    co_await Wait::Seconds(time);
    count = 0;
    for (auto* slot : cardDoubleUp)
        if (slot) slot->gameObject->SetActive(false);
    Show(doubleUpPanel, false);
    Reward* reward = Reward::reward;
    // Written after the delay, so the money text shows the balance with any prize already added.
    if (reward && reward->txtMoney)
        reward->txtMoney->text = std::to_string(DataManager::Instance ? DataManager::Instance->Coins() : 0);
    if (reward) reward->rewardRule = RewardRule::NONE;
    losed = false;
    selected = false;
    kindChose = q::kindChose::none;
    Show(effectCard, false);
    for (auto* h : helpBlinkArr) Show(h, false);
    if (RotateCard::rotateCard) RotateCard::rotateCard->Reset();
    Show(DoubleUpImgObj, false);
}

void DoubleUp::ShowPlayable(bool on) {
    for (auto* group : pickGroups) Show(group, on);
    if (takeButton) takeButton->interactable = on;
    if (txtTapCard) Show(txtTapCard->gameObject, on);
    // The loss message takes the opposite state, so it is never shown together with the picks.
    if (txtLost) Show(txtLost->gameObject, !on);
}

Routine DoubleUp::DownCard() {
    co_await Wait::Seconds(2.5);
    if (imgOpenDoubleUp) imgOpenDoubleUp->SetSprite(douldZeroCard);
}

Routine DoubleUp::BlinkHelp() {
    co_await Wait::Seconds(4.0);
    // Checked after the four seconds, not before: a pick made meanwhile, or a closed panel, keeps
    // the help hidden.
    if (!selected && doubleUpPanel && doubleUpPanel->activeInHierarchy())
        for (auto* h : helpBlinkArr) Show(h, true);
}

}  // namespace q
