#include "poker/PokerScriptCommands.h"

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "casinomath/Cards.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/Image.h"
#include "kit/BetMath.h"
#include "poker/CardDraw.h"
#include "poker/DoubleUp.h"
#include "poker/HandEvaluator.h"
#include "poker/RotateCard.h"
#include "poker/SliderScript.h"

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

// The double-up card lies face down again with the game still open: the next pick can be turned.
R DoubleUpReady(ScriptRunner&, const ScriptRunner::Line&) {
    auto* game = DoubleUp::doubleUp;
    if (!game || !game->doubleUpPanel || !game->doubleUpPanel->activeInHierarchy())
        return R::Failed("the double-up card ready, got no double-up game open");
    if (game->losed) return R::Failed("the double-up card ready, got the game lost");
    if (!game->imgOpenDoubleUp || game->imgOpenDoubleUp->spriteName() != game->douldZeroCard)
        return R::Failed("the double-up card ready, got it face up");
    return R::Ok();
}

// The HELD tag over card N shows (held) or has folded away (released), so a further tap acts on it.
R HoldTag(const ScriptRunner::Line& l, bool held) {
    const std::string want = held ? "held" : "released";
    int32_t n = 0;
    if (l.args.size() != 1 || !ParseWholeNumber(l.args[0], n) || n < 1 || n > 5)
        return R::Failed(want + " CARD (1 to 5), got '" + l.rest + "'");
    auto* round = RotateCard::rotateCard;
    if (!round) return R::Failed("card " + l.args[0] + " " + want + ", got no poker table");
    if (round->HoldShown(n) == held) return R::Ok();
    return R::Failed("card " + l.args[0] + " " + want + ", got " + (held ? "released" : "held"));
}
R Held(ScriptRunner&, const ScriptRunner::Line& l) { return HoldTag(l, true); }
R Released(ScriptRunner&, const ScriptRunner::Line& l) { return HoldTag(l, false); }

// The bet slider has finished growing out of the bet button, or has folded away again.
R BetSlider(const std::string& want, bool open) {
    auto* bet = SliderScript::sliderScipt;
    if (!bet || !bet->parentSlider) return R::Failed("the bet slider " + want + ", got no bet slider");
    const float y = bet->parentSlider->localScale.y;
    if (open ? y >= 0.999f : y <= 0.001f) return R::Ok();
    return R::Failed("the bet slider " + want + ", got it " + (y <= 0.001f ? "closed" : "moving"));
}
R BetOpen(ScriptRunner&, const ScriptRunner::Line&) { return BetSlider("open", true); }
R BetClosed(ScriptRunner&, const ScriptRunner::Line&) { return BetSlider("closed", false); }
}  // namespace

void RegisterPokerScriptCommands() {
    CardDraw::ClearQueue();
    ScriptRunner::AddCommand("deal-next", DealNext, false);
    ScriptRunner::AddCondition("cards-landed", CardsLanded);
    ScriptRunner::AddCondition("double-up-ready", DoubleUpReady);
    ScriptRunner::AddCondition("held", Held);
    ScriptRunner::AddCondition("released", Released);
    ScriptRunner::AddCondition("bet-open", BetOpen);
    ScriptRunner::AddCondition("bet-closed", BetClosed);
}

}  // namespace q
