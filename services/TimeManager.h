#pragma once
// The clock the player cannot move: one reading from an HTTP time service plus the engine's real-time
// counter, and the claims that may be taken once a day against it. The state is process-wide.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Clock.h"
#include "engine/Event.h"

namespace q {

// Ordinal comparison ignoring ASCII letter case (claim ids).
struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

class TimeManager : public Behaviour {
public:
    // What RefreshTime hands out: a caller waits for `done` (co_await Wait::Until(...)).
    struct Refresh {
        bool done = false;
    };
    using RefreshHandle = std::shared_ptr<const Refresh>;

    static inline TimeManager* sharedInstance = nullptr;
    static constexpr const char* PrefsPrefix_TimeValue = "daily_tracker_time.";
    static constexpr const char* kServicePath = "/api/timezone/Etc/UTC.txt";
    // Answers above this size are not a time report.
    static constexpr size_t kMaxAnswerBytes = 64 * 1024;
    // A service's time outside these bounds is not trusted: no build of the game is older than the first, and
    // nothing plays it past the second.
    static inline const DateTime kEarliestTrustedTime = DateTime::FromCivil(2026, 1, 1, 0, 0, 0);
    static inline const DateTime kLatestTrustedTime = DateTime::FromCivil(2101, 1, 1, 0, 0, 0);

    static inline Event<> OnRefreshing;
    static inline Event<bool> OnRefresh;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    RefreshHandle RefreshTime();
    static bool Refreshing() { return static_cast<bool>(_timeRefreshRoutine); }
    static bool Trusted() { return _trusted; }
    static DateTime Now();

    static std::string GetPrefsKey(const std::string& id) { return PrefsPrefix_TimeValue + id; }
    static DateTime GetClaimDate(const std::string& id);
    static bool CanClaim(const std::string& id, bool requireTrusted);
    static bool TryClaim(const std::string& id);
    static TimeSpan GetTimeUntilCanClaim(const std::string& id);

    // The moment of a time report's answer: the third line without its 10-character label.
    static std::optional<DateTime> ParseServiceAnswer(std::string_view body);
    // "2026-12-22 18:14:15" and ISO 8601 ("2026-12-22T18:14:15.5+01:00", "...Z"); a moment with an offset is
    // converted to local time, one without is taken as local time. Every text FormatDateTime writes reads back.
    static std::optional<DateTime> ParseDateTime(std::string_view text);
    // The one text claims are stored in: local date and time to whole seconds.
    static std::string FormatDateTime(const DateTime& t) { return t.ToString(); }

    // Forgets the process-wide state (tests).
    static void ResetState();

private:
    Routine RefreshRoutine(std::shared_ptr<Refresh> handle);
    static void StoreClaim(const std::string& id, const DateTime& moment);

    static inline std::shared_ptr<Refresh> _timeRefreshRoutine;
    static inline DateTime _refreshTime{};
    static inline double _timeSinceStartupOffset = 0;
    static inline bool _trusted = false;
    static inline std::map<std::string, DateTime, CaseInsensitiveLess> _times;
};

}  // namespace q
