/*
 * Converts between calendar dates and tick counts, and supplies the device's current time. Dates
 * pass through a day count relative to 1970, which DateTime shifts to its own start in the year 1.
 * Now() runs from UnixSeconds() through UtcNow() to ToLocalTime(); Stepped() decides whether
 * UnixSeconds() reads the system clock or a start moment plus the engine's counter. The mode, the
 * start and the advanced seconds live in one static ClockState that outlasts an Engine until
 * Reset().
 */
#include "engine/Clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/Engine.h"
#include "engine/Time.h"

namespace q {

// H. Hinnant's algorithm.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from 1 March, so the leap day comes last and one formula gives the month
    // starts. 1970-01-01 falls in March-year 1969: era 4, yoe 369, doy 306, doe 135080, and 4 *
    // 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    // Division truncates towards zero; the -399 makes it round down for negative years, which
    // keeps yoe within 0..399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

namespace {
constexpr int64_t kDaysTo1970 = 719'162;  // from 1 January of the year 1
constexpr uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFull;
constexpr int kKindShift = 62;

struct ClockState {
    std::optional<double> steppedStart;  // set: stepped mode
    bool forced = false;                 // stepped by a test, not by a headless engine
    double advanced = 0;
};
ClockState& State() {
    static ClockState s;
    return s;
}

// Inverse of DaysFromCivil. Day 0 gives yoe 369, doy 306, mp 10 (January) and day 1; January and
// February add one year back, hence 1970.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (month <= 2));
}

// Rounds down, also before 1970: -5,000,000 ticks are second -1, where plain division would give
// 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool Stepped() {
    auto& s = State();
    if (s.forced) return true;
    Engine* e = Engine::Current();
    bool headless = e && e->platform().Headless();
    // The start is taken once, less the counter so far, so the first reading equals the wall
    // clock: wall 1000 at counter 2 stores 998, and counter 5 then reads 1003.
    if (headless && !s.steppedStart) {
        double wall = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        s.steppedStart = wall - Time::realtimeSinceStartup;
    }
    return headless;
}
}  // namespace

DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind) {
    // Hours, minutes and seconds are plainly summed, so an excess carries over: hour 24 is
    // midnight of the next day. The month must be 1-12.
    int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kDaysTo1970;
    return {days * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
                second * TimeSpan::TicksPerSecond,
            kind};
}

int DateTime::Year() const {
    int y, m, d;
    CivilFromDays(ticks / TimeSpan::TicksPerDay - kDaysTo1970, y, m, d);
    return y;
}
int DateTime::Month() const {
    int y, m, d;
    CivilFromDays(ticks / TimeSpan::TicksPerDay - kDaysTo1970, y, m, d);
    return m;
}
int DateTime::Day() const {
    int y, m, d;
    CivilFromDays(ticks / TimeSpan::TicksPerDay - kDaysTo1970, y, m, d);
    return d;
}

DateTime DateTime::ToUniversalTime() const {
    // An Unspecified moment counts as local here, but as UTC in ToLocalTime().
    if (kind == DateTimeKind::Utc) return *this;
    // The offset of the local moment: guess with the offset at the same clock reading, then refine once.
    int64_t localSeconds = FloorDiv(ticks - UnixEpochTicks, TimeSpan::TicksPerSecond);
    int64_t offset = Clock::LocalOffsetSeconds(localSeconds);
    // Where +1 h becomes +2 h at 01:00 UTC, the reading 01:30 first finds +2; this second lookup,
    // at 23:30 UTC the day before, finds +1 and so gives 00:30 UTC.
    offset = Clock::LocalOffsetSeconds(localSeconds - offset);
    return {ticks - offset * TimeSpan::TicksPerSecond, DateTimeKind::Utc};
}

DateTime DateTime::ToLocalTime() const {
    if (kind == DateTimeKind::Local) return *this;
    int64_t unixSeconds = FloorDiv(ticks - UnixEpochTicks, TimeSpan::TicksPerSecond);
    return {ticks + Clock::LocalOffsetSeconds(unixSeconds) * TimeSpan::TicksPerSecond, DateTimeKind::Local};
}

int64_t DateTime::ToBinary() const {
    int64_t stored = kind == DateTimeKind::Local ? ToUniversalTime().ticks : ticks;
    // The mask keeps the sign of a slightly negative count (a local moment just after the start of
    // year 1) out of the kind bits; FromBinary then sees ticks above MaxTicks and rejects them.
    uint64_t bits = (static_cast<uint64_t>(stored) & kTicksMask) | (static_cast<uint64_t>(kind) << kKindShift);
    return static_cast<int64_t>(bits);
}

std::optional<DateTime> DateTime::FromBinary(int64_t data) {
    auto bits = static_cast<uint64_t>(data);
    auto ticks = static_cast<int64_t>(bits & kTicksMask);
    unsigned kind = static_cast<unsigned>(bits >> kKindShift);
    if (ticks > MaxTicks) return std::nullopt;
    if (kind == 0) return DateTime{ticks, DateTimeKind::Unspecified};
    if (kind == 1) return DateTime{ticks, DateTimeKind::Utc};
    // Local (2, or 3 for a moment inside a daylight-saving overlap): UTC ticks shown in today's zone.
    DateTime local = DateTime{ticks, DateTimeKind::Utc}.ToLocalTime();
    // The zone offset can carry a moment near either end out of the valid range.
    if (local.ticks < 0 || local.ticks > MaxTicks) return std::nullopt;
    return local;
}

std::string DateTime::ToString() const {
    int y, m, d;
    CivilFromDays(ticks / TimeSpan::TicksPerDay - kDaysTo1970, y, m, d);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, Hour(), Minute(), Second());
    return buf;
}

double Clock::UnixSeconds() {
    auto& s = State();
    double base;
    if (Stepped())
        base = *s.steppedStart + Time::realtimeSinceStartup;
    else
        base = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    return base + s.advanced;
}

DateTime Clock::UtcNow() {
    auto t = static_cast<int64_t>(UnixSeconds() * static_cast<double>(TimeSpan::TicksPerSecond));
    return {DateTime::UnixEpochTicks + t, DateTimeKind::Utc};
}

DateTime Clock::Now() { return UtcNow().ToLocalTime(); }

void Clock::Advance(double seconds) { State().advanced += seconds; }
double Clock::Advanced() { return State().advanced; }

void Clock::SetSteppedStart(double unixSeconds) {
    State().steppedStart = unixSeconds;
    // Takes precedence over the engine's mode, so stepping works in a window or with no engine at
    // all.
    State().forced = true;
}

void Clock::Reset() { State() = ClockState{}; }

int64_t Clock::LocalOffsetSeconds(int64_t unixSeconds) {
    auto t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return 0;
    return tm.tm_gmtoff;
}

}  // namespace q
