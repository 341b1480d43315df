#include "poker/PokerScriptCommands.h"

#include <cctype>
#include <string>
#include <vector>

#include "casinomath/Cards.h"
#include "engine/script/ScriptRunner.h"
#include "poker/CardDraw.h"
#include "poker/HandEvaluator.h"
#include "poker/RotateCard.h"

namespace q {
namespace {
using R = ScriptRunner::Result;

R DealNext(ScriptRunner&, const ScriptRunner::Line& l) {
    if (l.args.empty()) return R::Failed("deal-next FACE ..., got no face");
    std::vector<std::string> faces;
    for (const auto& a : l.args) {
        // Cards are written as everywhere else (Ah, 10c or Tc, 2S); the art's face names (14_h) still read.
        CardId id;
        if (auto card = cm::ParseCard(a)) {
            id = {cm::RankOf(*card) + 2, static_cast<char>(std::tolower(cm::CardText(*card).back()))};
        } else if (!ParseCardName(a, id)) {
            return R::Failed("cards such as Ah, 10c or 2s, got '" + a + "'");
        }
        faces.push_back(CardName(id));
    }
    CardDraw::QueueNext(std::move(faces));
    return R::Ok();
}

R CardsLanded(ScriptRunner&, const ScriptRunner::Line&) {
    auto* round = RotateCard::rotateCard;
    if (!round) return R::Failed("poker cards landed, got no poker table");
    if (round->CardsLanded()) return R::Ok();
    return R::Failed("poker cards landed, got cards turning");
}
}  // namespace

void RegisterPokerScriptCommands() {
    CardDraw::ClearQueue();
    ScriptRunner::AddCommand("deal-next", DealNext, false);
    ScriptRunner::AddCondition("cards-landed", CardsLanded);
}

}  // namespace q
