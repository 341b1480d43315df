#include "poker/PokerScriptCommands.h"

#include <string>
#include <vector>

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
        CardId id;
        if (!ParseCardName(a, id)) return R::Failed("card faces such as 14_h or 2_s, got '" + a + "'");
        faces.push_back(a);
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
