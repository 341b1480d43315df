/*
 * Gives scripts commands to steer and check the shop, the wheel, notifications, files and the time
 * service. Some handlers prepare state that the game uses later, such as the next purchase outcome
 * or the next wheel prize; others compare what the game has produced with the rest of the line. A
 * handler returns Ok, or Failed with the expected form or value, and the registration at the end
 * ties each one to its command name.
 */
#include "services/RewardScriptCommands.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/Settings.h"
#include "engine/script/ScriptRunner.h"
#include "sdk/LocalNotifications.h"
#include "sdk/LocalTimeService.h"
#include "sdk/PurchaseStore.h"
#include "sdk/ShareSheet.h"
#include "services/PrizeWheel.h"

namespace fs = std::filesystem;

namespace q {
namespace {
using R = ScriptRunner::Result;
using Line = ScriptRunner::Line;

// Built on first use and shared by later calls, so "off" stops the same service that "serve" or
// "error" started.
LocalTimeService& TimeService() {
    static LocalTimeService service;
    return service;
}

R PurchaseNext(ScriptRunner&, const Line& l) {
    std::string how = l.args.empty() ? "" : l.args[0];
    if (how == "confirm")
        PurchaseStore::SetNextOutcome(PurchaseStore::Outcome::Confirm);
    else if (how == "cancel")
        PurchaseStore::SetNextOutcome(PurchaseStore::Outcome::Cancel);
    else if (how == "fail")
        PurchaseStore::SetNextOutcome(PurchaseStore::Outcome::Fail);
    else
        return R::Failed("purchase-next confirm|cancel|fail, got '" + l.rest + "'");
    return R::Ok();
}

R ExpectNotification(ScriptRunner&, const Line& l) {
    std::string titles;
    for (const auto& n : LocalNotifications::Pending()) {
        // The whole rest of the line must equal the title exactly. Titles that do not match are
        // collected for the failure message.
        if (n.title == l.rest) return R::Ok();
        titles += (titles.empty() ? "\"" : ", \"") + n.title + "\"";
    }
    return R::Failed("a notification \"" + l.rest + "\" scheduled, got [" + titles + "]");
}

R WheelNext(ScriptRunner&, const Line& l) {
    char* end = nullptr;
    long index = l.args.empty() ? -1 : std::strtol(l.args[0].c_str(), &end, 10);
    // `end` stops at the first character that is not part of the number, so "3x" is refused. The
    // limit of 1000 also keeps the cast to int from losing anything.
    if (l.args.empty() || !end || *end || index < 0 || index > 1000) return R::Failed("wheel-next INDEX (from 0)");
    PrizeWheel::nextPaidReward = static_cast<int>(index);
    return R::Ok();
}

R ExpectFile(ScriptRunner&, const Line& l) {
    std::string rel = l.rest;
    // Quotes are removed only as a pair. The length test matters for a lone quote, which would
    // otherwise count as both the first and the last character.
    if (rel.size() >= 2 && rel.front() == '"' && rel.back() == '"') rel = rel.substr(1, rel.size() - 2);
    if (rel.empty()) return R::Failed("expect-file PATH");
    fs::path p = fs::path(ShareSheet::DataFolder()) / rel;
    std::error_code ec;
    // The error code variant does not throw on a file system error; that case ends in the failure
    // below, like a missing file.
    if (fs::is_regular_file(p, ec)) return R::Ok();
    return R::Failed("a file " + p.string() + ", got none");
}

// expect-file-text "PATH" TEXT: the file holds exactly TEXT (after the one space that follows the path, so a
// leading space of TEXT counts). "\n" in TEXT stands for a line break, "\s" for a space (a trailing one).
R ExpectFileText(ScriptRunner&, const Line& l) {
    const std::string& r = l.rest;
    size_t close = r.size() > 1 && r[0] == '"' ? r.find('"', 1) : std::string::npos;
    if (close == std::string::npos) return R::Failed("expect-file-text \"PATH\" TEXT");
    fs::path p = fs::path(ShareSheet::DataFolder()) / r.substr(1, close - 1);
    // For `"a.txt" hi` the closing quote is at 6, so the text starts at 8 and is "hi". With
    // nothing after the path, 8 would lie beyond the length of 7 and substr would throw, so the
    // expected text is then empty.
    std::string want = ScriptRunner::Unescape(close + 2 <= r.size() ? r.substr(close + 2) : "");
    // Runs after Unescape. Each two-character "\s" becomes one space, and the search goes on
    // behind it.
    for (size_t at = want.find("\\s"); at != std::string::npos; at = want.find("\\s", at + 1)) want.replace(at, 2, " ");
    // Binary mode keeps line breaks as they are stored, so the comparison is byte for byte on
    // every platform.
    std::ifstream in(p, std::ios::binary);
    if (!in) return R::Failed("a file " + p.string() + ", got none");
    std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (got == want) return R::Ok();
    return R::Failed("\"" + want + "\" in " + p.string() + ", got \"" + got + "\"");
}

// A time service on loopback for the run: "serve" answers the time, "error" answers 503, "off" stops it.
// Given first in a script, the home screen's first refresh already asks it.
R TimeServiceCommand(ScriptRunner&, const Line& l) {
    std::string how = l.args.empty() ? "" : l.args[0];
    if (how == "off") {
        TimeService().Stop();
        Settings::Set("time.host", "");
        return R::Ok();
    }
    if (how != "serve" && how != "error") return R::Failed("time-service serve|error|off, got '" + l.rest + "'");
    if (!TimeService().Start(how == "serve" ? LocalTimeService::Mode::Answer : LocalTimeService::Mode::Error))
        return R::Failed("a time service on loopback, got none");
    // Set only after a successful start, so a failed one leaves the previous host in place.
    Settings::Set("time.host", TimeService().Host());
    return R::Ok();
}
}  // namespace

void RegisterRewardScriptCommands() {
    ScriptRunner::AddCommand("purchase-next", PurchaseNext, true);
    ScriptRunner::AddCommand("expect-notification", ExpectNotification, false);
    ScriptRunner::AddCommand("wheel-next", WheelNext, true);
    ScriptRunner::AddCommand("expect-file", ExpectFile, false);
    ScriptRunner::AddCommand("expect-file-text", ExpectFileText, false);
    ScriptRunner::AddCommand("time-service", TimeServiceCommand, false);
}

}  // namespace q
