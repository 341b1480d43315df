/*
 * Reads the table's JSON into a local PokerData and moves it to the caller once every check has
 * passed. One lambda runs the checks from top to bottom and leaves at the first failure, whose
 * text stays in the JsonFile until it is copied to error.
 */
#include "poker/PokerData.h"

#include <cmath>

#include "engine/JsonFields.h"
#include "poker/HandEvaluator.h"

namespace q {

bool PokerData::Load(const std::string& path, PokerData& out, std::string& error) {
    JsonFile file(path);
    PokerData d;
    auto read = [&] {
        if (!file.Load()) return false;
        auto root = file.Root();
        if (!root->is_object()) return file.Fail("expected an object with the field valueOri");
        auto values = root["valueOri"];
        if (!values.List(kPayRows, kPayRows, "expected a list of " + std::to_string(kPayRows) + " multipliers",
                         JsonField::Required))
            return false;
        for (size_t i = 0; i < values.size(); ++i) {
            int32_t v = 0;
            if (!values[i].Int(v, 0, INT32_MAX)) return false;
            d.valueOri.push_back(v);
        }
        // The table's own pace and the fast one obey the same rule. With k cards replaced, the
        // last face shows at (k - 1) * timeDelay + time and the result comes at k * timeDelay +
        // settleDelay. For five cards at 1.3, 0.4 and 1.0 that is 2.9 and 3.0 seconds, so the face
        // comes first.
        auto pace = [&](auto obj, PokerPace& p) {
            auto seconds = [&](const char* field, float& target) {
                auto f = obj[field];
                if (!f.Number(target, 0, 60)) return false;
                return target > 0 || f.Fail("expected seconds above 0 and at most 60, got " + f->dump());
            };
            if (!seconds("time", p.time) || !seconds("timeDelay", p.timeDelay) ||
                !seconds("settleDelay", p.settleDelay))
                return false;
            // The result is read when the last replaced card has shown its face only if the stagger exceeds this.
            return obj["timeDelay"].Check(
                p.timeDelay > p.time - p.settleDelay,
                "must exceed time - settleDelay (" + std::to_string(p.time - p.settleDelay) + ")");
        };
        if (!pace(root, d.pace)) return false;
        auto fast = root["fast"];
        if (!fast.Object()) return false;
        // Without a fast block, d.fast keeps the values PokerData starts with.
        if (fast.present() && !pace(fast, d.fast)) return false;
        auto symbols = root["suitSymbols"];
        if (!symbols.List(4, 4, "expected 4 texts (spades, clubs, diamonds, hearts)")) return false;
        for (size_t i = 0; i < symbols.size(); ++i)
            if (!symbols[i].Text(d.suitSymbols[i], JsonField::Required)) return false;
        return true;
    };
    if (!read()) {
        error = file.error();
        return false;
    }
    out = std::move(d);
    return true;
}

}  // namespace q
