/*
 * Lets a script fix the coming cards. DealNext parses every face before it queues them, so one bad
 * name fails the line and leaves the queue as it was. Registering also empties the queue, so cards
 * left in it do not reach the new run.
 */
#include "poker/PokerScriptCommands.h"

#include <string>
#include <vector>

#include "engine/script/ScriptRunner.h"
#include "poker/CardDraw.h"
#include "poker/HandEvaluator.h"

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
}  // namespace

void RegisterPokerScriptCommands() {
    CardDraw::ClearQueue();
    ScriptRunner::AddCommand("deal-next", DealNext, false);
}

}  // namespace q
