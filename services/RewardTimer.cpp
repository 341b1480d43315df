/*
 * Keeps one due moment per preferences key and turns it into a countdown. ResetNextRewardTime
 * writes the moment as text, GetNextRewardTime reads it back through Parse, and the two free
 * functions pace and format the display. Missing or unreadable text counts as the present moment,
 * which makes the reward due.
 */
#include "services/RewardTimer.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Random.h"

namespace q {

std::optional<DateTime> RewardTimer::Parse(const std::string& text) {
    // The longest 64-bit value, a sign and 19 digits, is 20 characters.
    if (text.empty() || text.size() > 20) return std::nullopt;
    size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    if (i == text.size()) return std::nullopt;
    // strtoll would skip leading blanks, so everything after the sign is checked first.
    for (size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9') return std::nullopt;
    // strtoll sets errno only on failure, so an old ERANGE must be cleared. Twenty nines pass the
    // length check and are caught by it.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno == ERANGE || !end || *end) return std::nullopt;
    return DateTime::FromBinary(static_cast<int64_t>(v));
}

DateTime RewardTimer::GetNextRewardTime() {
    std::string text = Prefs::GetString(Key(), "");
    if (text.empty()) return Clock::Now();
    if (auto moment = Parse(text)) return moment->ToLocalTime();
    // Nothing in the game writes such a value: read it as "no reward taken yet".
    if (text != lastBadValue_) {
        // Remembering the text means a different bad value is logged again.
        lastBadValue_ = text;
        Debug::LogWarning(std::string(Key()) + ": stored time \"" + Debug::Clip(text) +
                          "\" is not a valid moment; ignored");
    }
    return Clock::Now();
}

int RewardTimer::GetRandomRewardCoins() const {
    // The engine's draw excludes its upper end.
    int upper = maxRewardCoinValue == INT_MAX ? INT_MAX : maxRewardCoinValue + 1;
    return Random::Range(minRewardCoinValue, upper);
}

void RewardTimer::ResetNextRewardTime() {
    TimeSpan interval = TimeSpan::FromHms(rewardIntervalHours, rewardIntervalMinutes, rewardIntervalSeconds);
    // Counted from now, not from the previous due moment: with six hours, a reward taken at 10:00
    // is next due at 16:00.
    StoreNextRewardTime(Clock::Now() + interval);
}

void RewardTimer::StoreNextRewardTime(DateTime moment) {
    Prefs::SetString(Key(), std::to_string(moment.ToBinary()));
    Prefs::Save();
}

double SecondsToNextTick(RewardTimer* timer) {
    if (!timer) return 1;
    TimeSpan left = timer->TimeUntilReward();
    if (left.ticks <= 0) return 1;
    // Just past the moment the shown second changes.
    return static_cast<double>(left.ticks % TimeSpan::TicksPerSecond) / TimeSpan::TicksPerSecond + 0.005;
}

std::string FormatCountdown(TimeSpan span) {
    auto two = [](int v) {
        char buf[16];
        // "00" of a negative number keeps its sign: -5 reads "-05".
        std::snprintf(buf, sizeof buf, v < 0 ? "-%02d" : "%02d", v < 0 ? -v : v);
        return std::string(buf);
    };
    return two(span.Hours()) + ":" + two(span.Minutes()) + ":" + two(span.Seconds());
}

}  // namespace q
