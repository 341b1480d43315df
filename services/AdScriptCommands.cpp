/*
 * Script commands that set how adverts behave, check which ones were shown and move the clock. The
 * two expect commands share a cursor into the list of shown adverts, so an advert that one of them
 * has passed is not looked at again. Registering the commands puts the cursor back to the start.
 */
#include "services/AdScriptCommands.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/Clock.h"
#include "engine/script/ScriptRunner.h"
#include "sdk/AdvertSdk.h"

namespace q {
namespace {
using R = ScriptRunner::Result;
using Line = ScriptRunner::Line;

size_t g_adCursor = 0;

R AdReady(ScriptRunner&, const Line& l) {
    if (l.args.size() != 2 || (l.args[1] != "on" && l.args[1] != "off")) return R::Failed("ad-ready PLACEMENT on|off");
    AdvertSdk::SetReady(l.args[0], l.args[1] == "on");
    return R::Ok();
}

R AdNext(ScriptRunner&, const Line& l) {
    std::string r = l.args.empty() ? "" : l.args[0];
    if (r == "finished")
        AdvertSdk::SetNextResult(AdvertResult::Finished);
    else if (r == "skipped")
        AdvertSdk::SetNextResult(AdvertResult::Skipped);
    else if (r == "failed")
        AdvertSdk::SetNextResult(AdvertResult::Failed);
    else
        return R::Failed("ad-next finished|skipped|failed, got '" + l.rest + "'");
    return R::Ok();
}

R ExpectAd(ScriptRunner&, const Line& l) {
    if (l.args.size() != 1) return R::Failed("expect-ad PLACEMENT");
    auto& shown = AdvertSdk::Shown();
    // The search may step over other adverts. With a, b, c shown and the cursor at 0, expecting b
    // moves it to 2, so a can no longer be matched and c is next. When nothing matches, the cursor
    // stays put.
    for (size_t i = g_adCursor; i < shown.size(); ++i) {
        if (shown[i] == l.args[0]) {
            g_adCursor = i + 1;
            return R::Ok();
        }
    }
    std::string got;
    for (size_t i = g_adCursor; i < shown.size(); ++i) got += (got.empty() ? "" : " ") + shown[i];
    return R::Failed("advert " + l.args[0] + ", got [" + got + "]");
}

R ExpectNoAd(ScriptRunner&, const Line&) {
    auto& shown = AdvertSdk::Shown();
    std::string got;
    for (size_t i = g_adCursor; i < shown.size(); ++i) got += (got.empty() ? "" : " ") + shown[i];
    // Moved before the verdict, so adverts reported in a failure here are not reported again by a
    // later check.
    g_adCursor = shown.size();
    if (got.empty()) return R::Ok();
    return R::Failed("no advert, got [" + got + "]");
}

R ClockAdvance(ScriptRunner&, const Line& l) {
    char* end = nullptr;
    double s = l.args.size() == 1 ? std::strtod(l.args[0].c_str(), &end) : NAN;
    // A wrong argument count leaves end null. Otherwise strtod points it at the first character it
    // could not read, so "5x" is refused, while "inf" parses in full and is caught by isfinite.
    // Negative seconds are accepted.
    if (!end || *end || !std::isfinite(s)) return R::Failed("clock-advance SECONDS, got '" + l.rest + "'");
    Clock::Advance(s);
    return R::Ok();
}
}  // namespace

void RegisterAdScriptCommands() {
    g_adCursor = 0;
    ScriptRunner::AddCommand("ad-ready", AdReady, true);
    ScriptRunner::AddCommand("ad-next", AdNext, true);
    ScriptRunner::AddCommand("expect-ad", ExpectAd, false);
    ScriptRunner::AddCommand("expect-no-ad", ExpectNoAd, false);
    ScriptRunner::AddCommand("clock-advance", ClockAdvance, true);
}

}  // namespace q
