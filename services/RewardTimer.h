#pragma once
// A reward timer: the next moment a reward may be given, kept in the preferences store as the decimal text of
// the 64-bit date-time form, on the device's own (local) clock; and the random amount of that reward.
// DailyRewardController and DailyRewardController1 are the two timers of the game.
#include <string>

#include "engine/Behaviour.h"
#include "engine/Clock.h"

namespace q {

class RewardTimer : public Behaviour {
public:
    bool disable = false;
    int rewardIntervalHours = 6;
    int rewardIntervalMinutes = 0;
    int rewardIntervalSeconds = 0;
    int minRewardCoinValue = 20;
    int maxRewardCoinValue = 50;

    // The preferences key of this timer.
    virtual const char* Key() const = 0;

    DateTime GetNextRewardTime();
    DateTime NextRewardTime() { return GetNextRewardTime(); }
    // The next moment is read before "now", so a timer with nothing stored ("now") is due, not a hair ahead.
    TimeSpan TimeUntilReward() {
        DateTime next = NextRewardTime();
        return next - Clock::Now();
    }
    bool CanRewardNow() { return TimeUntilReward().ticks <= 0; }
    int GetRandomRewardCoins() const;
    void ResetNextRewardTime();
    void StoreNextRewardTime(DateTime moment);

    // The stored text read as a moment; nullopt for anything that is not a decimal 64-bit integer holding a
    // valid date-time.
    static std::optional<DateTime> Parse(const std::string& text);

private:
    std::string lastBadValue_;  // logged once, not every frame
};

// Seconds until a countdown of this timer shows its next value (a second when it does not count down).
double SecondsToNextTick(RewardTimer* timer);

// "{0:00}:{1:00}:{2:00}" of the hours component, minutes and seconds (whole days are not shown).
std::string FormatCountdown(TimeSpan span);

}  // namespace q
