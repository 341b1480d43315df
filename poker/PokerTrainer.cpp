/*
 * Works out the best hold of the dealt hand and compares it with what the player kept. The round
 * drives it through OnDeal, OnDraw and OnResult, while Update notices the draw stage, reads the
 * faces and counts the holds in slices. The counter ties these together: -1 means no hand, 0 to 31
 * a count under way, 32 a finished one, and marks and comparison wait for 32.
 */
#include "poker/PokerTrainer.h"

#include <algorithm>
#include <cstdio>

#include "casinomath/Cards.h"
#include "engine/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "poker/HandEvaluator.h"
#include "poker/RotateCard.h"

namespace q {
namespace {

std::string Ev(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// Bit n - 1 stands for card n, so holding cards 1 and 3 gives 1 + 4 = 5. The same number indexes
// holds_.
uint8_t MaskOf(const std::vector<int>& held) {
    uint8_t mask = 0;
    for (int n : held)
        if (n >= 1 && n <= 5) mask = static_cast<uint8_t>(mask | 1u << (n - 1));
    return mask;
}

}  // namespace

void PokerTrainer::Awake() { trainer = this; }

void PokerTrainer::Start() {
    if (hintsToggleLabel) hintsToggleLabel->text = HintsOn() ? "ON" : "OFF";
    ShowMarks(false);
    ShowLine("");
}

void PokerTrainer::OnDestroy() {
    if (trainer == this) trainer = nullptr;
}

bool PokerTrainer::HintsOn() { return Prefs::GetInt(kHintsPref, 0) == 1; }

void PokerTrainer::ToggleHints() {
    Prefs::SetInt(kHintsPref, HintsOn() ? 0 : 1);
    if (hintsToggleLabel) hintsToggleLabel->text = HintsOn() ? "ON" : "OFF";
}

void PokerTrainer::Update() {
    RotateCard* round = RotateCard::rotateCard;
    if (!round) return;
    const int stage = static_cast<int>(round->st);
    const bool holding = round->st == StageDealAndDraw::draw;
    if (stage != lastStage_ && holding) {
        // Set anew for each hand, so a HINT pressed in the last hand does not light this one.
        wanted_ = HintsOn();
        waiting_ = true;
    }
    lastStage_ = stage;
    // The last cards may still be turning when the hand opens for holds.
    if (holding && waiting_ && ReadDeal()) waiting_ = false, counted_ = 0;
    if (hintButton) hintButton->interactable = holding;
    // At 8 holds a frame the count takes four frames. Once it reaches 32 this block is skipped,
    // and a later request is lit by Hint itself.
    if (holding && counted_ >= 0 && counted_ < 32) {
        CountSome(kHoldsPerFrame);
        if (Ready() && wanted_) ShowMarks(true);
    }
}

bool PokerTrainer::ReadDeal() {
    RotateCard* round = RotateCard::rotateCard;
    for (int n = 1; n <= 5; ++n) {
        GameObject* slot = round->Slot(n);
        auto* img = slot ? slot->GetComponent<Image>() : nullptr;
        CardId id;
        // One slot without a readable face fails the whole read, and Update tries again from card
        // 1 in the next frame.
        if (!img || !ParseCardName(img->spriteName(), id)) return false;
        // CardId ranks lie two above those of casinomath: a 10 goes in as 8.
        dealt_[static_cast<size_t>(n - 1)] = cm::MakeCard(id.rank - 2, SuitIndex(id.suit));
    }
    return true;
}

void PokerTrainer::CountSome(int holds) {
    // The counter doubles as the hold mask, so running from 0 to 31 covers every choice of cards,
    // from keeping none to keeping all five.
    for (int i = 0; i < holds && counted_ < 32; ++i, ++counted_)
        holds_[static_cast<size_t>(counted_)] = cm::EvaluateHold(dealt_, static_cast<uint8_t>(counted_), pays);
    if (Ready()) best_ = cm::PickBest(holds_);
}

std::string PokerTrainer::HoldText(uint8_t mask) const {
    std::string text;
    for (int i = 0; i < 5; ++i) {
        if (!(mask >> i & 1)) continue;
        const int card = dealt_[static_cast<size_t>(i)];
        if (!text.empty()) text += ' ';
        text += cm::RankLabel(card) + suitSymbols[static_cast<size_t>(cm::SuitOf(card))];
    }
    return text.empty() ? "nothing" : text;
}

void PokerTrainer::Hint() {
    RotateCard* round = RotateCard::rotateCard;
    if (!round || round->st != StageDealAndDraw::draw) return;
    // Before the count is done this just records the wish, and Update lights the marks when it
    // finishes.
    wanted_ = true;
    if (Ready()) ShowMarks(true);
}

void PokerTrainer::ShowMarks(bool on) {
    const bool lit = on && Ready();
    for (int i = 0; i < 5; ++i)
        if (GameObject* m = marks[static_cast<size_t>(i)]) m->SetActive(lit && (best_ >> i & 1));
    if (lit) ShowLine("Best: hold " + HoldText(best_) + " - EV " + Ev(holds_[best_].ev));
}

void PokerTrainer::ShowLine(const std::string& text) {
    if (line) line->text = text;
    if (linePanel) linePanel->SetActive(!text.empty());
    // The trainer's line takes the instruction line's place while it shows.
    if (auto* round = RotateCard::rotateCard; round && round->TutText)
        round->TutText->gameObject->SetActive(text.empty());
}

void PokerTrainer::OnDeal() {
    // Ready() turns false here, which keeps the last hand's holds from being shown or compared for
    // the new one.
    counted_ = -1;
    waiting_ = false;
    pendingLine_.clear();
    ShowMarks(false);
    ShowLine("");
}

// Has to run before the round turns cards face down, because ReadDeal takes the hand from the
// pictures on the table.
void PokerTrainer::OnDraw(const std::vector<int>& held) {
    if (waiting_ && ReadDeal()) counted_ = 0;
    waiting_ = false;
    if (counted_ >= 0 && !Ready()) CountSome(32);  // a quick draw: finish the holds left
    ShowMarks(false);
    ShowLine("");
    pendingLine_.clear();
    if (!Ready()) return;
    const uint8_t mask = MaskOf(held);
    const double bestEv = holds_[best_].ev, heldEv = holds_[mask].ev;
    // The small margin keeps two holds of equal value, apart by rounding alone, from being
    // reported as a loss.
    if (mask != best_ && bestEv > heldEv + 1e-9)
        pendingLine_ = "Best: hold " + HoldText(best_) + " - EV " + Ev(bestEv) + " vs " + Ev(heldEv);
}

void PokerTrainer::OnResult() {
    if (pendingLine_.empty()) return;
    // The routine gets its own copy of the text, so clearing the member next does not empty the
    // line it shows later.
    StartRoutine(LineAfterBanner(pendingLine_));
    pendingLine_.clear();
}

Routine PokerTrainer::LineAfterBanner(std::string text) {
    // The win or lose banner covers the spot for its first second.
    co_await Wait::Seconds(1.0);
    RotateCard* round = RotateCard::rotateCard;
    if (round && round->st == StageDealAndDraw::draw) co_return;  // a new hand is already up
    ShowLine(text);
}

}  // namespace q
