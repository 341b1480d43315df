/*
 * Lets a script fix the coming cards and ask whether the table has come to rest. The command hands
 * its cards to CardDeck's static queue, while the conditions look up the live table or bet bar on
 * each call and change nothing. A failed result says what was expected and what was found instead.
 */
#include "blackjack/BlackjackScriptCommands.h"

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "blackjack/CardDeck.h"
#include "blackjack/CardGame.h"
#include "blackjack/SliderScriptBJ.h"
#include "casinomath/Cards.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/Text.h"

namespace q {
namespace {
using R = ScriptRunner::Result;

R BjNext(ScriptRunner&, const ScriptRunner::Line& l) {
    if (l.args.empty()) return R::Failed("bj-next CARD ..., got no card");
    std::vector<std::pair<std::string, std::string>> cards;
    for (const auto& a : l.args) {
        // Cards are written as everywhere else (Ah, 10c or Tc, KD: either case).
        const auto card = cm::ParseCard(a);
        std::string text, symbol;
        // The name is rebuilt from the parsed card with its suit letter in upper case, so 10c and
        // Tc reach ParseCardName alike.
        if (!card || !ParseCardName(cm::RankLabel(*card) + static_cast<char>(std::toupper(cm::CardText(*card).back())),
                                    text, symbol))
            return R::Failed("cards such as Ah, 10c or KD, got '" + a + "'");
        cards.emplace_back(std::move(text), std::move(symbol));
    }
    // Queued only after the whole line has parsed, so one bad card leaves the queue as it was.
    CardDeck::QueueNext(std::move(cards));
    return R::Ok();
}

// Holds once a table exists, its cards have landed and both totals match VisibleTotal of their
// hands; a total without a label is skipped.
R CardsLanded(ScriptRunner&, const ScriptRunner::Line&) {
    auto* table = World::FindObjectOfType<CardGame>();
    if (!table) return R::Failed("blackjack cards landed, got no blackjack table");
    if (!table->AllLanded()) return R::Failed("blackjack cards landed, got cards flying");
    // The totals follow the landed cards a frame later; until then the table has not shown the hand.
    for (auto [label, hand] :
         {std::pair{table->dealerScoreText, &table->m_dealer}, std::pair{table->playerScoreText, &table->m_player}})
        if (label && label->text != CardGame::VisibleTotal(*hand))
            return R::Failed("blackjack cards landed, got a total not yet showing its cards");
    return R::Ok();
}

// The bet bar has finished opening, or has shut again.
R BetBar(const std::string& want, bool open) {
    auto* bar = SliderScriptBJ::_sliderScipt;
    if (!bar || !bar->parentSlider) return R::Failed("the bet bar " + want + ", got no blackjack bet bar");
    const float y = bar->parentSlider->localScale.y;
    // The vertical scale tells how far the bar is open. The small margins allow for float error at
    // the ends, and halfway, at 0.5, neither condition holds.
    if (open ? y >= 0.999f : y <= 0.001f) return R::Ok();
    return R::Failed("the bet bar " + want + ", got it " + (y <= 0.001f ? "shut" : "moving"));
}
R BetOpen(ScriptRunner&, const ScriptRunner::Line&) { return BetBar("open", true); }
R BetClosed(ScriptRunner&, const ScriptRunner::Line&) { return BetBar("shut", false); }
}  // namespace

void RegisterBlackjackScriptCommands() {
    // The queue is static and outlives any one table, so cards left in it would otherwise be dealt
    // to the next script.
    CardDeck::ClearQueue();
    ScriptRunner::AddCommand("bj-next", BjNext, false);
    ScriptRunner::AddCondition("cards-landed", CardsLanded);
    ScriptRunner::AddCondition("bet-open", BetOpen);
    ScriptRunner::AddCondition("bet-closed", BetClosed);
}

}  // namespace q
