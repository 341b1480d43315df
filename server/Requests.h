#pragma once
// The bodies of the service's requests, read and checked field by field. A refusal names the field and the
// rule ("field score: expected a whole number from 0 to 9223372036854775807"); fields the server does not know
// are ignored.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qs {

struct Refusal {
    int status = 400;
    std::string code = "bad_request";
    std::string message;
};

struct ScoreRequest {
    std::string board;
    int64_t score = 0;
    std::string submitId;
};

struct Progress {
    std::string id;
    int64_t progress = 0;
};

struct AchievementRequest {
    Progress achievement;
    std::string submitId;
};

struct Event {
    std::string name;
    int64_t timeMs = 0;
    std::string session;
    std::string params;  // the params object as compact JSON
    // The dashboard's figures, from the "round" and "coins" events.
    std::optional<std::string> game, source;
    std::optional<int64_t> stake, paid, amount;
};

struct EventBatch {
    std::string batchId;
    std::vector<Event> events;
};

struct TransferRequest {
    int64_t coins = 0;
    int64_t freeVideos = 0;
    std::vector<Progress> achievements;
};

constexpr size_t kMaxEventsPerBatch = 200;

bool ParseName(std::string_view body, std::string& name, Refusal& why);
bool ParseScore(std::string_view body, ScoreRequest& out, Refusal& why);
bool ParseAchievement(std::string_view body, AchievementRequest& out, Refusal& why);
bool ParseEvents(std::string_view body, EventBatch& out, Refusal& why);
bool ParseTransfer(std::string_view body, TransferRequest& out, Refusal& why);
// An empty body or any JSON object (new players send `{}`).
bool ParseEmptyObject(std::string_view body, Refusal& why);

// A transfer code as typed ("abcd efgh", "ABCD-EFGH") in its stored form "ABCD-EFGH"; nothing if it cannot be one.
std::optional<std::string> NormalizeTransferCode(std::string_view typed);
// "2027-01-02T01:23:45.123Z" or with an offset ("+01:00") as milliseconds since 1970; nothing when malformed.
std::optional<int64_t> ParseIsoTime(std::string_view text);
// Microseconds since 1970 as "2027-01-02T01:23:45.123456+00:00".
std::string IsoTime(int64_t micros);

}  // namespace qs
