/*
 * Gives scripts two commands that fix where reels stop and one condition that holds once they are
 * at rest. Both commands go through Stops, which finds the machine by way of the scene's Vimo,
 * checks each argument against its reel strip and then hands over the whole list. No state is kept
 * here between calls.
 */
#include "slots/SlotScriptCommands.h"

#include <string>
#include <vector>

#include "engine/World.h"
#include "engine/script/ScriptRunner.h"
#include "slots/CustomSlot.h"
#include "slots/Vimo.h"
#include "slots/VimoBonusGame.h"

namespace q {
namespace {
using R = ScriptRunner::Result;

R Stops(const ScriptRunner::Line& l, bool bonus) {
    const char* name = bonus ? "bonus-next" : "reels-next";
    auto* vimo = World::FindObjectOfType<Vimo>();
    CustomSlot* slot = nullptr;
    if (vimo) slot = bonus ? (vimo->bonusGame ? vimo->bonusGame->bonusSlot : nullptr) : vimo->slot;
    if (!slot) return R::Failed(std::string(name) + ": no slot machine in this scene");
    if (l.args.size() != slot->reels.size())
        return R::Failed(std::string(name) + " expects " + std::to_string(slot->reels.size()) + " stops, got " +
                         std::to_string(l.args.size()));
    std::vector<int32_t> stops;
    for (size_t i = 0; i < l.args.size(); ++i) {
        const std::string& a = l.args[i];
        const int n = static_cast<int>(slot->reels[i].symbols.size());
        size_t used = 0;
        // When stoi throws, v stays -1, so the range test below refuses even an empty argument,
        // whose length equals used.
        int v = -1;
        try {
            v = std::stoi(a, &used);
        } catch (...) {
            used = 0;
        }
        // stoi accepts a numeric prefix: "7x" yields 7 with used at 1, and the length comparison
        // rejects it. A strip of 20 symbols takes 0 to 19.
        if (used != a.size() || v < 0 || v >= n)
            return R::Failed(std::string(name) + ": stop " + std::to_string(i + 1) + " must be a strip position 0 to " +
                             std::to_string(n - 1) + ", got '" + a + "'");
        stops.push_back(v);
    }
    // Reached only when all stops have passed, so a bad list leaves the machine as it was.
    slot->ForceNextStops(std::move(stops));
    return R::Ok();
}

R ReelsNext(ScriptRunner&, const ScriptRunner::Line& l) { return Stops(l, false); }
R BonusNext(ScriptRunner&, const ScriptRunner::Line& l) { return Stops(l, true); }

// Neither the machine nor its bonus game has a reel turning or a spin under way.
R ReelsStopped(ScriptRunner&, const ScriptRunner::Line&) {
    auto* vimo = World::FindObjectOfType<Vimo>();
    if (!vimo || !vimo->slot) return R::Failed("reels stopped, got no slot machine");
    // The bonus machine is optional; a null entry is skipped, not reported.
    for (CustomSlot* slot : {vimo->slot, vimo->bonusGame ? vimo->bonusGame->bonusSlot : nullptr}) {
        if (!slot) continue;
        const SlotState s = slot->state();
        if (s == SlotState::SpinStarting || s == SlotState::Spinning || s == SlotState::SpinStopping)
            return R::Failed("reels stopped, got a spin under way");
        for (const auto& reel : slot->reels)
            if (!reel.stopped) return R::Failed("reels stopped, got a reel turning");
    }
    return R::Ok();
}
}  // namespace

void RegisterSlotScriptCommands() {
    ScriptRunner::AddCommand("reels-next", ReelsNext, false);
    ScriptRunner::AddCommand("bonus-next", BonusNext, false);
    ScriptRunner::AddCondition("reels-stopped", ReelsStopped);
}

}  // namespace q
