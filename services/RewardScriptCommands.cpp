#include "services/RewardScriptCommands.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "engine/Settings.h"
#include "engine/World.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "sdk/LocalNotifications.h"
#include "sdk/LocalTimeService.h"
#include "sdk/OnlineService.h"
#include "sdk/PurchaseStore.h"
#include "sdk/ShareSheet.h"
#include "services/CoinTransfer.h"
#include "services/PrizeWheel.h"
#include "services/SpinWheelController.h"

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

// The lucky wheel's last spin has stopped and its prize ("+500", "TRY AGAIN") shows: paid, no video spin owed.
R WheelPaid(ScriptRunner&, const Line&) {
    auto* wheel = World::FindObjectOfType<PrizeWheel>();
    auto* spins = World::FindObjectOfType<SpinWheelController>();
    if (!wheel || !spins) return R::Failed("the wheel paid, got no lucky wheel");
    if (wheel->IsPlaying()) return R::Failed("the wheel paid, got it turning");
    if (SpinWheelController::isFreeSpin != 0) return R::Failed("the wheel paid, got a video spin still to come");
    if (!spins->resultText || spins->resultText->text.empty()) return R::Failed("the wheel paid, got no prize shown");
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
    Settings::Set("time.host", TimeService().Host());
    return R::Ok();
}
// A command that runs again each frame until real time passes `seconds` from its first frame: true once due.
bool RealTimeDue(std::optional<std::chrono::steady_clock::time_point>& until, double seconds) {
    using Clock = std::chrono::steady_clock;
    auto now = Clock::now();
    if (!until) until = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    if (now < *until) return false;
    until.reset();
    return true;
}

// Real time passes for the answers on their way while the frames stay the run's (the page steps once an
// animation frame while a fetch is out, and must not block).
R AgainSoon() {
#ifndef __EMSCRIPTEN__
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
#endif
    return R::Again();
}

// online-settle [SECONDS]: plays frames until the game's service client has nothing in flight and nothing due
// (at most SECONDS of real time, 20 by default: a live service answers on its own clock, not the run's).
R OnlineSettle(ScriptRunner&, const Line& l) {
    static std::optional<std::chrono::steady_clock::time_point> until;
    double limit = l.args.empty() ? 20 : std::atof(l.args[0].c_str());
    if (!(limit > 0) || limit > 300) return R::Failed("online-settle [SECONDS] with 0 < SECONDS <= 300");
    const bool transferWaiting = CoinTransfer::Instance && CoinTransfer::Instance->Busy();
    const bool timedOut = RealTimeDue(until, limit);
    if (OnlineService::Settled() && !transferWaiting) {
        until.reset();
        return R::Wait(1);
    }
    if (timedOut)
        return R::Failed("the service client to settle within " + std::to_string(static_cast<int>(limit)) +
                         " s, got requests still out");
    return AgainSoon();
}

// wait-real SECONDS: plays frames until SECONDS of real time have passed (the game's server judges scores by
// its own clock, and a scripted run plays faster than that).
R WaitReal(ScriptRunner&, const Line& l) {
    static std::optional<std::chrono::steady_clock::time_point> until;
    double seconds = l.args.empty() ? -1 : std::atof(l.args[0].c_str());
    if (!(seconds > 0) || seconds > 60) return R::Failed("wait-real SECONDS with 0 < SECONDS <= 60");
    return RealTimeDue(until, seconds) ? R::Wait(1) : AgainSoon();
}

// expect-outbox N: N items wait for the game's service (scores, progress, sealed analytics batches).
R ExpectOutbox(ScriptRunner&, const Line& l) {
    char* end = nullptr;
    long n = l.args.empty() ? -1 : std::strtol(l.args[0].c_str(), &end, 10);
    if (n < 0 || !end || *end) return R::Failed("expect-outbox N");
    size_t got = OnlineService::OutboxSize();
    if (got == static_cast<size_t>(n)) return R::Ok();
    return R::Failed(std::to_string(n) + " items in the outbox, got " + std::to_string(got));
}

// The folder the runs of one scripted test share (two devices' runs pass a code through it).
std::optional<fs::path> SharedFile(const std::string& name) {
    const char* dir = std::getenv("QUINTARO_E2E_SHARED");
    if (!dir || !*dir || name.empty() || name.find('/') != std::string::npos || name[0] == '.') return std::nullopt;
    return fs::path(dir) / name;
}

// save-text NAME FILE: what a label shows, kept in the shared folder (what a player reads off one screen).
R SaveText(ScriptRunner& sr, const Line& l) {
    if (l.args.size() != 2) return R::Failed("save-text NAME FILE");
    auto path = SharedFile(l.args[1]);
    if (!path) return R::Failed("QUINTARO_E2E_SHARED set and a plain FILE name");
    std::string why;
    GameObject* obj = sr.Resolve(l.args[0], why, false);
    if (!obj) return R::Failed(why);
    auto* text = obj->GetComponent<Text>();
    if (!text) return R::Failed("a text on " + l.args[0] + ", got none");
    std::ofstream out(*path, std::ios::trunc);
    out << text->text;
    return out ? R::Ok() : R::Failed("a writable " + path->string());
}

// type-file NAME FILE: types what save-text kept (what a player types into another device).
R TypeFile(ScriptRunner& sr, const Line& l) {
    if (l.args.size() != 2) return R::Failed("type-file NAME FILE");
    auto path = SharedFile(l.args[1]);
    if (!path) return R::Failed("QUINTARO_E2E_SHARED set and a plain FILE name");
    std::ifstream in(*path);
    if (!in) return R::Failed("a file " + path->string() + ", got none");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    GameObject* obj = sr.Resolve(l.args[0], why, false);
    if (!obj) return R::Failed(why);
    auto* field = obj->GetComponent<InputField>();
    if (!field) return R::Failed("an input field on " + l.args[0] + ", got none");
    field->SetTextAndEndEdit(text);
    return R::Ok();
}
}  // namespace

void RegisterRewardScriptCommands() {
    ScriptRunner::AddCommand("online-settle", OnlineSettle, true);
    ScriptRunner::AddCommand("expect-outbox", ExpectOutbox, false);
    ScriptRunner::AddCommand("wait-real", WaitReal, true);
    ScriptRunner::AddCommand("save-text", SaveText, false);
    ScriptRunner::AddCommand("type-file", TypeFile, true);
    ScriptRunner::AddCommand("purchase-next", PurchaseNext, true);
    ScriptRunner::AddCommand("expect-notification", ExpectNotification, false);
    ScriptRunner::AddCommand("wheel-next", WheelNext, true);
    ScriptRunner::AddCondition("wheel-paid", WheelPaid);
    ScriptRunner::AddCommand("expect-file", ExpectFile, false);
    ScriptRunner::AddCommand("expect-file-text", ExpectFileText, false);
    ScriptRunner::AddCommand("time-service", TimeServiceCommand, false);
}

}  // namespace q
