#include "blackjack/BlackjackScriptCommands.h"

#include <string>
#include <utility>
#include <vector>

#include "blackjack/CardDeck.h"
#include "blackjack/CardGame.h"
#include "engine/World.h"
#include "engine/script/ScriptRunner.h"

namespace q {
namespace {
using R = ScriptRunner::Result;

R BjNext(ScriptRunner&, const ScriptRunner::Line& l) {
    if (l.args.empty()) return R::Failed("bj-next CARD ..., got no card");
    std::vector<std::pair<std::string, std::string>> cards;
    for (const auto& a : l.args) {
        std::string text, symbol;
        if (!ParseCardName(a, text, symbol)) return R::Failed("cards such as AS, 10H or KD, got '" + a + "'");
        cards.emplace_back(std::move(text), std::move(symbol));
    }
    CardDeck::QueueNext(std::move(cards));
    return R::Ok();
}

R CardsLanded(ScriptRunner&, const ScriptRunner::Line&) {
    auto* table = World::FindObjectOfType<CardGame>();
    if (!table) return R::Failed("blackjack cards landed, got no blackjack table");
    if (table->AllLanded()) return R::Ok();
    return R::Failed("blackjack cards landed, got cards flying");
}
}  // namespace

void RegisterBlackjackScriptCommands() {
    CardDeck::ClearQueue();
    ScriptRunner::AddCommand("bj-next", BjNext, false);
    ScriptRunner::AddCondition("cards-landed", CardsLanded);
}

}  // namespace q
