/*
 * Keeps the sign-in state, achievements and best scores of a games service on the device, and
 * queues reports for OnlineService. Being signed in at the moment of a report decides whether it
 * is stored and sent. Results reach callers through SdkQueue, and best scores and unlocks live in
 * Prefs, so they outlast Reset.
 */
#include "sdk/GamesServices.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Settings.h"
#include "sdk/OnlineService.h"
#include "sdk/SdkQueue.h"

namespace q {
namespace {
struct State {
    bool active = false;
    bool authenticated = false;
    std::vector<AchievementReport> reports;
    std::function<void(const std::string&, int64_t, bool)> presenter;
};
State& S() {
    static State s;
    return s;
}
std::string AchievementKey(const std::string& id) { return "games.achievement." + id; }
std::string BestKey(const std::string& id) { return "games.best." + id; }
}  // namespace

void GamesServices::Activate() { S().active = true; }
bool GamesServices::Active() { return S().active; }

// The setting is read now, but authenticated changes only when the queued callback runs, just
// before done is told.
void GamesServices::Authenticate(std::function<void(bool)> done) {
    bool accept = Settings::Get("games.signIn", "accept") != "refuse";
    SdkQueue::Post(
        [accept, done = std::move(done)] {
            S().authenticated = accept;
            if (!accept) Debug::Log("games services: sign-in refused");
            if (done) done(accept);
        },
        2);
}

bool GamesServices::IsAuthenticated() { return S().authenticated; }
void GamesServices::SignOut() { S().authenticated = false; }

void GamesServices::ReportProgress(const std::string& id, double percent, std::function<void(bool)> done) {
    bool ok = S().authenticated;
    // Refused reports are recorded too, with ok false.
    S().reports.push_back({id, percent, ok});
    if (ok && percent >= 100.0) Prefs::SetInt(AchievementKey(id), 100);
    // NaN and infinity can't be rounded to a meaningful whole percent, so they aren't sent. Others
    // are clamped, then rounded: 130 goes out as 100, 49.6 as 50.
    if (ok && std::isfinite(percent))
        OnlineService::Enqueue("/api/v1/achievements",
                               {{"id", id}, {"progress", std::lround(std::clamp(percent, 0.0, 100.0))}}, "submitId",
                               "achievement:" + id);
    SdkQueue::Post([ok, done = std::move(done)] {
        if (done) done(ok);
    });
}

void GamesServices::ReportScore(int64_t score, const std::string& id, std::function<void(bool)> done) {
    bool ok = S().authenticated;
    // BestScore gives -1 when nothing is stored, so a first score of 0 counts as a new best. A
    // score of 3000000000 exceeds INT32_MAX and goes to text.
    if (ok && score > BestScore(id)) {
        // The store keeps 32-bit integers; scores above that are kept as text.
        if (score <= INT32_MAX)
            Prefs::SetInt(BestKey(id), static_cast<int>(score));
        else
            Prefs::SetString(BestKey(id), std::to_string(score));
    }
    // Sent even when it is no new best; negative scores are not.
    if (ok && score >= 0)
        OnlineService::Enqueue("/api/v1/scores", {{"board", id}, {"score", score}}, "submitId", ScoreOutboxKey(id));
    SdkQueue::Post([ok, done = std::move(done)] {
        if (done) done(ok);
    });
}

int64_t GamesServices::BestScore(const std::string& id) {
    // Text first: scores past 32 bits are kept as text, and the integer reader would clamp them.
    if (auto s = Prefs::TryGetString(BestKey(id))) {
        // stoll throws on text that isn't a number or doesn't fit, which then reads as no score.
        try {
            return std::stoll(*s);
        } catch (...) {
            return -1;
        }
    }
    if (auto v = Prefs::TryGetInt(BestKey(id))) return *v;
    return -1;
}

bool GamesServices::Unlocked(const std::string& id) { return Prefs::GetInt(AchievementKey(id), 0) >= 100; }

// Works signed out as well: the presenter gets the flag, and -1 when there is no best score.
void GamesServices::ShowLeaderboard(const std::string& id) {
    if (S().presenter) S().presenter(id, BestScore(id), S().authenticated);
}

void GamesServices::SetPresenter(std::function<void(const std::string&, int64_t, bool)> p) {
    S().presenter = std::move(p);
}

const std::vector<AchievementReport>& GamesServices::Reports() { return S().reports; }

void GamesServices::Reset() {
    // Copied out first, because assigning a fresh State would drop the installed presenter.
    auto presenter = S().presenter;
    S() = State{};
    S().presenter = presenter;
}

}  // namespace q
