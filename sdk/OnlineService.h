#pragma once
// The game's own service at the setting services.host: an anonymous account made on first contact (its token
// kept in the preferences store, never logged or shown), calls whose answers arrive on the main thread on a
// later frame, and an outbox in the preferences store for what must reach the service exactly once (scores,
// achievement progress, analytics batches). Each outbox item carries an id the service recognises, so a resend
// after a crash is harmless, and it leaves the store only once the service has confirmed it. Every failure is
// written to the debug log and otherwise ignored: the game plays on offline and the outbox waits.
#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace q {

struct OnlineAnswer {
    bool reached = false;  // the service answered, whatever the status
    bool ok = false;       // with a 2xx status
    long status = 0;
    nlohmann::json body;  // the answer's JSON; null when it held none
    std::string error;    // the service's error code ("used", "expired" ...) or why it was not reached
    std::string message;  // the service's own words for the player, when it gave them
};

class OnlineService {
public:
    using Done = std::function<void(const OnlineAnswer&)>;
    static constexpr const char* kTokenKey = "online.token";
    static constexpr const char* kOutboxPrefix = "online.outbox.";
    static constexpr const char* kEventPrefix = "online.event.";
    static constexpr size_t kBatchEvents = 50;   // a batch is sealed at this many events
    static constexpr double kBatchSeconds = 30;  // or when its first event is this old
    static constexpr size_t kMaxOutbox = 200;    // the oldest analytics batch goes beyond this (logged)

    // services.host without a trailing slash; empty while the game has no service.
    static std::string BaseUrl();
    // One call now, signed with the player's token (the account is made first when there is none). Nothing
    // retries it: a failure reaches `done` (and the log). `done` may be empty. With `after`, it waits while an
    // outbox item kept under that key is on its way (a leaderboard read after the score it should show).
    static void Call(const std::string& method, const std::string& path, nlohmann::json body, Done done,
                     const std::string& after = {});
    // Kept until the service confirms it; `body[idField]` gets a fresh id. A waiting item with the same
    // non-empty `replaces` key (one board's score) is replaced: only the newest of them matters.
    static void Enqueue(const std::string& path, nlohmann::json body, const std::string& idField,
                        const std::string& replaces = {});
    // Analytics: the event joins the open batch, in the store at once; the batch goes to the outbox with its
    // own id at kBatchEvents events, kBatchSeconds after its first, or at SealEvents (scene change, start).
    static void AddEvent(const std::string& name, nlohmann::json params);
    static void SealEvents();
    static size_t OutboxSize();
    static size_t OpenEvents();
    // A random id in UUID form, from the system's generator (the game's seeded draws stay untouched).
    static std::string NewId();
    // This run's analytics session id.
    static const std::string& Session();

    // Once a frame: hands over answers, sends what is due (one outbox item at a time, retried with a growing
    // pause while the service does not answer).
    static void Tick();
    // Nothing in flight and nothing due now (a scripted run waits for this).
    static bool Settled();
    // An answer is waiting to be handled (the frame loop must not sleep past it).
    static bool Busy();
    // Forgets the in-memory state (tests, and a store opened again).
    static void Reset();
};

}  // namespace q
