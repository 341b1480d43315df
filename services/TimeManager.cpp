/*
 * Builds a clock from one reading of an HTTP time service plus the real time elapsed since, and
 * lets claims be taken against it. Start asks for a refresh; RefreshRoutine fetches the answer,
 * passes it through ReadAnswer and the two parsers, then sets the reading, its offset and the
 * trust flag together. Now derives the moment from the first two, and TryClaim needs the third.
 * The date kept for a claim id is when it may next be taken, not when it was last taken; it lives
 * in _times and in Prefs.
 */
#include "services/TimeManager.h"

#include <algorithm>
#include <cctype>

#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Settings.h"
#include "engine/SingleInstance.h"
#include "engine/Time.h"

namespace q {
namespace {

// A reading position over the text. Peek gives '\0' at the end, so Take of a real character simply
// fails there. A failed Digits may already have moved the position, so callers give up at the
// first failure.
struct Cursor {
    std::string_view s;
    size_t at = 0;
    bool End() const { return at >= s.size(); }
    char Peek() const { return End() ? '\0' : s[at]; }
    bool Take(char c) {
        if (Peek() != c) return false;
        ++at;
        return true;
    }
    // Exactly `n` digits.
    bool Digits(int n, int& out) {
        out = 0;
        for (int i = 0; i < n; ++i) {
            if (End() || !std::isdigit(static_cast<unsigned char>(s[at]))) return false;
            out = out * 10 + (s[at++] - '0');
        }
        return true;
    }
};

// Moments are 64-bit ticks: the year 29228 is the last they reach.
constexpr int kLastYear = 29000;

// 2000 is a leap year, 2100 is not.
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// m must be 1 to 12, as it indexes the table; ParseDateTime tests the month first in the same
// condition.
int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

std::string_view Trim(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

}  // namespace

// Ids that differ only in letter case share one entry in _times. The casts matter because tolower
// is undefined for negative char values.
bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

std::optional<DateTime> TimeManager::ParseDateTime(std::string_view text) {
    Cursor c{Trim(text)};
    if (c.s.empty() || c.s.size() > 64) return std::nullopt;
    int y, mo, d, h = 0, mi = 0, sec = 0;
    // Four digits of year, or five: FormatDateTime writes a moment past the year 9999 that way.
    int yearDigits = c.s.find('-') == 5 ? 5 : 4;
    if (!c.Digits(yearDigits, y) || !c.Take('-') || !c.Digits(2, mo) || !c.Take('-') || !c.Digits(2, d))
        return std::nullopt;
    if (y < 1 || y > kLastYear || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo)) return std::nullopt;
    int64_t fraction = 0;  // ticks
    bool hasOffset = false;
    int offsetMinutes = 0;
    // A date alone is accepted and means midnight, local time.
    if (!c.End()) {
        if (!c.Take('T') && !c.Take(' ')) return std::nullopt;
        if (!c.Digits(2, h) || !c.Take(':') || !c.Digits(2, mi)) return std::nullopt;
        if (c.Take(':')) {
            if (!c.Digits(2, sec)) return std::nullopt;
            if (c.Take('.') || c.Take(',')) {
                // Each digit is worth a tenth of the one before: ".25" adds two tenths and five
                // hundredths of a second. Up to nine digits are read; those too small for a tick
                // add nothing once scale reaches 0.
                int64_t scale = TimeSpan::TicksPerSecond / 10;
                int n = 0;
                while (!c.End() && std::isdigit(static_cast<unsigned char>(c.Peek()))) {
                    fraction += (c.s[c.at++] - '0') * scale;
                    scale /= 10;
                    if (++n > 9) return std::nullopt;
                }
                if (n == 0) return std::nullopt;
            }
        }
        if (h > 23 || mi > 59 || sec > 59) return std::nullopt;
        if (c.Take('Z') || c.Take('z')) {
            hasOffset = true;
        } else if (c.Peek() == '+' || c.Peek() == '-') {
            bool negative = c.Peek() == '-';
            ++c.at;
            int oh, om = 0;
            if (!c.Digits(2, oh)) return std::nullopt;
            if (!c.End()) {
                // The colon is optional, and so are the minutes: "+01:00", "+0100" and "+01" mean
                // the same.
                c.Take(':');
                if (!c.Digits(2, om)) return std::nullopt;
            }
            if (oh > 14 || om > 59) return std::nullopt;
            hasOffset = true;
            offsetMinutes = (negative ? -1 : 1) * (oh * 60 + om);
        }
        // Text left over after a valid moment makes the whole text invalid.
        if (!c.End()) return std::nullopt;
    }
    DateTime t = DateTime::FromCivil(y, mo, d, h, mi, sec, DateTimeKind::Local);
    t.ticks += fraction;
    if (!hasOffset) return t;
    // "18:14:15+01:00" has an offset of 60 minutes, so the subtraction gives 17:14:15 UTC, which
    // is then converted to local time.
    t.ticks -= offsetMinutes * TimeSpan::TicksPerMinute;
    t.kind = DateTimeKind::Utc;
    // An offset can push a moment out of range: midnight on the first day of year 1 at "+01:00"
    // falls below zero ticks.
    if (t.ticks < 0 || t.ticks > DateTime::MaxTicks) return std::nullopt;
    return t.ToLocalTime();
}

std::optional<DateTime> TimeManager::ParseServiceAnswer(std::string_view body) {
    if (body.size() > kMaxAnswerBytes) return std::nullopt;
    // The third line (pieces split at every line feed), without its label.
    size_t start = 0;
    // Steps over two line feeds; a body with fewer has no third line and gives nothing.
    for (int line = 0; line < 2; ++line) {
        size_t lf = body.find('\n', start);
        if (lf == std::string_view::npos) return std::nullopt;
        start = lf + 1;
    }
    size_t end = body.find('\n', start);
    std::string_view third = body.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // The label is cut off by length, not checked. A line of exactly 10 characters leaves empty
    // text, which ParseDateTime refuses; a carriage return at the end is trimmed there too.
    if (third.size() < 10) return std::nullopt;
    return ParseDateTime(third.substr(10));
}

void TimeManager::Awake() {
    // A copy stops here, so only the instance that holds the static persists and, in Start,
    // refreshes.
    if (!ClaimInstance(this, sharedInstance)) return;
    DontDestroyOnLoad(gameObject);
}

void TimeManager::Start() {
    if (sharedInstance == this) RefreshTime();
}

void TimeManager::OnDestroy() {
    if (!ReleaseInstance(this, sharedInstance)) return;
    // The routine dies with this behaviour: whoever waits for it must not wait for ever.
    if (_timeRefreshRoutine) {
        _timeRefreshRoutine->done = true;
        // Left in place, the dead handle would be returned by later RefreshTime calls, and no new
        // request would start.
        _timeRefreshRoutine.reset();
    }
}

// Callers during a running refresh share its handle, so there is one request at a time. The handle
// is stored before the routine starts, so an OnRefreshing listener that calls this gets the same
// one.
TimeManager::RefreshHandle TimeManager::RefreshTime() {
    if (_timeRefreshRoutine) return _timeRefreshRoutine;
    auto handle = std::make_shared<Refresh>();
    _timeRefreshRoutine = handle;
    StartRoutine(RefreshRoutine(handle));
    return handle;
}

namespace {
// Ends when the answer is in, or a little after the time-out even if the client never ends the request.
Wait::Awaiter AwaitAnswer(std::shared_ptr<HttpResponse> response, double giveUpAt) {
    // The response is captured by value, which keeps it alive for as long as the wait checks it.
    return Wait::Until([response, giveUpAt] { return response->done || Time::realtimeSinceStartup >= giveUpAt; });
}

// The outcome of one request: the moment, or nothing (logged).
std::optional<DateTime> ReadAnswer(const HttpResponse& response, double timeout) {
    if (!response.done) {
        Debug::Log("TimeManager: the time service did not answer within " + std::to_string(timeout) + " s");
        return std::nullopt;
    }
    if (!response.ok) {
        Debug::Log(response.error.empty() ? "HTTP error " + std::to_string(response.status)
                                          : Debug::Clip(response.error));
        return std::nullopt;
    }
    auto answer = TimeManager::ParseServiceAnswer(response.body);
    if (!answer) {
        Debug::Log("TimeManager: the time service's answer holds no time");
    } else if (*answer < TimeManager::kEarliestTrustedTime || *answer >= TimeManager::kLatestTrustedTime) {
        // No real clock reads this: a broken or hostile service, which must not hand out claims.
        Debug::Log("TimeManager: the time service says " + answer->ToString() + ", outside " +
                   TimeManager::kEarliestTrustedTime.ToString() + " to " + TimeManager::kLatestTrustedTime.ToString() +
                   "; the clock stays untrusted and claims are refused");
        return std::nullopt;
    }
    return answer;
}
}  // namespace

Routine TimeManager::RefreshRoutine(std::shared_ptr<Refresh> handle) {
    // Every local lives at the top: values that cross a suspension stay in the routine's frame.
    // time.host, when set, points the clock elsewhere than the game's own service.
    std::string host = Settings::Get("time.host");
    if (host.empty()) host = Settings::Get("services.host");
    double timeout = Settings::GetDouble("time.timeoutSeconds", 5.0);
    std::shared_ptr<HttpResponse> response;
    std::optional<DateTime> answer;

    // Trust is dropped for the whole refresh, so TryClaim refuses until a new answer is accepted.
    // Meanwhile Now runs on from the device's clock.
    _trusted = false;
    _refreshTime = Clock::UtcNow();
    _timeSinceStartupOffset = Time::realtimeSinceStartup;
    OnRefreshing.Invoke();

    while (!host.empty() && host.back() == '/') host.pop_back();
    // Zero, negative, NaN and anything above 120 seconds fall back to 5; the negated comparison is
    // what catches NaN.
    if (!(timeout > 0) || timeout > 120) timeout = 5.0;
    if (host.empty()) {
        Debug::Log("TimeManager: neither services.host nor time.host is set; the clock stays untrusted");
        response = std::make_shared<HttpResponse>();
        response->done = true;  // answered at once, still on a later frame below
        response->error = "no time service";
    } else {
        response = Http::Get(host + kServicePath, timeout);
    }
    // Even an immediate answer is reported on a later frame, so a caller can subscribe to
    // OnRefresh after RefreshTime returns and still hear it.
    co_await Wait::NextFrame();
    // With a time-out of 5 seconds this gives up after 6, leaving the client time to report its
    // own time-out first.
    co_await AwaitAnswer(response, Time::realtimeSinceStartup + timeout + 1.0);
    if (!host.empty()) answer = ReadAnswer(*response, timeout);
    if (answer) {
        _refreshTime = *answer;
        _trusted = true;
    } else {
        _refreshTime = Clock::UtcNow();
    }
    // Must be renewed along with _refreshTime, or Now would add the seconds spent waiting to the
    // fresh reading.
    _timeSinceStartupOffset = Time::realtimeSinceStartup;
    handle->done = true;
    // The handle is released before OnRefresh fires, so a listener may start another refresh at
    // once. The comparison spares a newer handle stored after ResetState dropped this one.
    if (_timeRefreshRoutine == handle) _timeRefreshRoutine.reset();
    OnRefresh.Invoke(_trusted);
}

DateTime TimeManager::Now() {
    // A reading of 12:00:00 taken at counter 40 gives 12:01:00 at counter 100. Changing the
    // device's clock after the reading has no effect.
    return _refreshTime + TimeSpan::FromSeconds(Time::realtimeSinceStartup - _timeSinceStartupOffset);
}

void TimeManager::StoreClaim(const std::string& id, const DateTime& moment) {
    _times[id] = moment;
    Prefs::SetString(GetPrefsKey(id), FormatDateTime(moment));
}

// Looks in memory, then in Prefs. An id with no readable date in either gets the present moment,
// which is also stored, so a new id is claimable straight away and this getter can write.
DateTime TimeManager::GetClaimDate(const std::string& id) {
    if (auto it = _times.find(id); it != _times.end()) return it->second;
    if (auto stored = ParseDateTime(Prefs::GetString(GetPrefsKey(id), ""))) return *stored;
    DateTime now = Now();
    StoreClaim(id, now);
    return now;
}

bool TimeManager::CanClaim(const std::string& id, bool requireTrusted) {
    // Returns before GetClaimDate, so an untrusted clock does not store a first date here.
    if (requireTrusted && !_trusted) return false;
    return GetClaimDate(id) <= Now();
}

bool TimeManager::TryClaim(const std::string& id) {
    if (!CanClaim(id, true)) return false;
    // The next claim opens 24 hours after this one, not at midnight: taken at 18:00, it opens at
    // 18:00 the next day.
    StoreClaim(id, Now() + TimeSpan{TimeSpan::TicksPerDay});
    return true;
}

// Zero when the date has passed. Trust is not considered, so TryClaim can still refuse at zero.
TimeSpan TimeManager::GetTimeUntilCanClaim(const std::string& id) {
    DateTime d = GetClaimDate(id), n = Now();
    return d > n ? d - n : TimeSpan{};
}

// Dates saved in Prefs and sharedInstance are left as they are.
void TimeManager::ResetState() {
    _timeRefreshRoutine.reset();
    _refreshTime = {};
    _timeSinceStartupOffset = 0;
    _trusted = false;
    _times.clear();
    OnRefreshing.Clear();
    OnRefresh.Clear();
}

}  // namespace q
