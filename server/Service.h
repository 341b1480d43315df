#pragma once
// What the service does for players: accounts, scores and leaderboards, achievements, analytics batches and
// transfers of a wallet to another device. Every answer is a status and a JSON body; errors are
// {"error": code, "message": text}.
#include <cstdint>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/Plausibility.h"
#include "server/Requests.h"
#include "server/Store.h"

namespace qs {

struct Answer {
    int status = 200;
    nlohmann::json body;
    int64_t retryAfter = 0;  // seconds, sent as Retry-After with a 429
};

Answer ErrorAnswer(int status, const std::string& code, const std::string& message);

constexpr int64_t kTransferMinutes = 15;

class Service {
public:
    Service(Store& store, GrowthLimits limits, std::set<std::string> boards);

    Answer CreatePlayer(int64_t nowMs);
    // The player a bearer token belongs to, when it is one of ours (compared in constant time).
    std::optional<std::string> Authenticate(std::string_view token);

    Answer SetName(const std::string& player, const std::string& name);
    Answer SubmitScore(const std::string& player, const ScoreRequest& r, int64_t nowMs);
    // The top, the player's rank and the players around from the board's standings, read again once they are
    // a second old (`nowMs`): others' scores may show a second late, the player's own best never does.
    Answer Leaderboard(const std::string& board, const std::string& player, int64_t nowMs);
    Answer SubmitAchievement(const std::string& player, const AchievementRequest& r);
    Answer Achievements(const std::string& player);
    Answer StoreEvents(const std::string& player, const EventBatch& batch, int64_t nowMs);
    Answer CreateTransfer(const std::string& player, const TransferRequest& r, int64_t nowMs);
    Answer TransferState(const std::string& player, const std::string& code, int64_t nowMs);
    Answer CancelTransfer(const std::string& player, const std::string& code);
    Answer RedeemTransfer(const std::string& player, const std::string& code, int64_t nowMs);

    bool Healthy();
    Store& store() { return store_; }
    const GrowthLimits& limits() const { return limits_; }

private:
    Store& store_;
    GrowthLimits limits_;
    std::set<std::string> boards_;
    // Tokens already checked, by their hash (never the token itself): the store is asked once per player.
    std::mutex knownMutex_;
    std::unordered_map<std::string, std::string> known_;
    // Every score of a board in leaderboard order (best first, ties by id), shared by every reader: a rank is
    // a search in it, not a count over the board per request. One reader reads it again when it is a second
    // old while the others answer from the last one.
    struct Standing {
        int64_t best = 0;
        std::string player;
        std::optional<std::string> name;  // read for the top only; the rest when shown
    };
    struct Standings {
        int64_t atMs = 0;
        std::vector<Standing> order;
    };
    static bool Ahead(const Standing& a, const Standing& b) {
        return a.best != b.best ? a.best > b.best : a.player < b.player;
    }
    std::shared_ptr<const Standings> StandingsOf(const std::string& board, int64_t nowMs);
    std::mutex standingsMutex_, refreshMutex_;
    std::unordered_map<std::string, std::shared_ptr<const Standings>> standings_;
};

// Milliseconds since 1970 as "2027-01-02T01:23:45.123Z".
std::string IsoMillis(int64_t ms);
inline int64_t DayOf(int64_t ms) { return (ms >= 0 ? ms : ms - 86399999) / 86400000; }

}  // namespace qs
