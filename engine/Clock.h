#pragma once
// The device's calendar clock: local date and time as the phone shows it. Timers that run on the device's own
// clock (not on trusted server time) read it here, so a scripted run can move it forward.
//
// In a window it follows the system clock. Headless runs and tests step it: a start moment plus the engine's
// real-time counter, so a run repeats frame for frame. Advance() moves it either way.
#include <cstdint>
#include <optional>
#include <string>

namespace q {

// Days since 1970-01-01 of a proleptic Gregorian date (month 1-12).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d);

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

// A span of 100-nanosecond ticks; negative once a moment has passed.
struct TimeSpan {
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr int64_t TicksPerDay = 24 * TicksPerHour;

    int64_t ticks = 0;

    static TimeSpan FromSeconds(double s) { return {static_cast<int64_t>(s * TicksPerSecond)}; }
    static TimeSpan FromHms(int hours, int minutes, int seconds) {
        return {hours * TicksPerHour + minutes * TicksPerMinute + seconds * TicksPerSecond};
    }
    // Components, truncated towards zero (negative spans give negative components).
    int Days() const { return static_cast<int>(ticks / TicksPerDay); }
    int Hours() const { return static_cast<int>(ticks / TicksPerHour % 24); }
    int Minutes() const { return static_cast<int>(ticks / TicksPerMinute % 60); }
    int Seconds() const { return static_cast<int>(ticks / TicksPerSecond % 60); }
    double TotalSeconds() const { return static_cast<double>(ticks) / TicksPerSecond; }

    TimeSpan operator+(TimeSpan o) const { return {ticks + o.ticks}; }
    TimeSpan operator-(TimeSpan o) const { return {ticks - o.ticks}; }
    TimeSpan operator-() const { return {-ticks}; }
    auto operator<=>(const TimeSpan&) const = default;
};

// A calendar moment: ticks since 1 January of the year 1 (proleptic Gregorian), and what the ticks mean.
struct DateTime {
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;  // 31 December 9999, 23:59:59.9999999
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;

    int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;

    static DateTime FromCivil(int year, int month, int day, int hour, int minute, int second,
                              DateTimeKind kind = DateTimeKind::Local);
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>(ticks % TimeSpan::TicksPerDay / TimeSpan::TicksPerHour); }
    int Minute() const { return static_cast<int>(ticks % TimeSpan::TicksPerHour / TimeSpan::TicksPerMinute); }
    int Second() const { return static_cast<int>(ticks % TimeSpan::TicksPerMinute / TimeSpan::TicksPerSecond); }

    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;

    // The 64-bit binary form: the kind in the top two bits, ticks in the low 62. As on the platform the game
    // first shipped on, a local moment is stored as its UTC ticks, so it survives a change of time zone.
    int64_t ToBinary() const;
    // nullopt when the bits hold no valid moment.
    static std::optional<DateTime> FromBinary(int64_t data);

    // "2026-12-22 18:14:15" (for logs).
    std::string ToString() const;

    DateTime operator+(TimeSpan s) const { return {ticks + s.ticks, kind}; }
    DateTime operator-(TimeSpan s) const { return {ticks - s.ticks, kind}; }
    // Like the platform's date-time, the difference ignores the kinds.
    TimeSpan operator-(DateTime o) const { return {ticks - o.ticks}; }
    bool operator==(const DateTime& o) const { return ticks == o.ticks; }
    auto operator<=>(const DateTime& o) const { return ticks <=> o.ticks; }
};

class Clock {
public:
    static DateTime Now();  // local
    static DateTime UtcNow();
    // UTC seconds since 1970, with the moves made by Advance().
    static double UnixSeconds();

    // Moves the device clock forward (or back, with a negative count).
    static void Advance(double seconds);
    static double Advanced();

    // Steps the clock from `unixSeconds` plus the engine's real-time counter (tests).
    static void SetSteppedStart(double unixSeconds);
    // Back to the automatic choice, no moves.
    static void Reset();

    // Offset of local time from UTC at a UTC moment, in seconds.
    static int64_t LocalOffsetSeconds(int64_t unixSeconds);
};

}  // namespace q
