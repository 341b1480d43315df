// The device clock's date-time form and the two reward timers that store it.
#include <gtest/gtest.h>

#include <map>

#include "tests/services/HubTestSupport.h"

namespace q::test {
namespace {

// Checks the calendar arithmetic against known tick counts, then the 64-bit form in which a moment
// is stored: the kind in the top two bits, the ticks in the 62 below.
TEST(DateTimeTest, CivilDatesAndTheBinaryFormRoundTrip) {
    // 1 January 2000 is 630822816000000000 ticks after 1 January of the year 1.
    EXPECT_EQ(DateTime::FromCivil(2000, 1, 1, 0, 0, 0).ticks, 630'822'816'000'000'000);
    EXPECT_EQ(DateTime::FromCivil(1970, 1, 1, 0, 0, 0).ticks, DateTime::UnixEpochTicks);
    DateTime leap = DateTime::FromCivil(2028, 2, 29, 23, 59, 58);
    EXPECT_EQ(leap.Year(), 2028);
    EXPECT_EQ(leap.Month(), 2);
    EXPECT_EQ(leap.Day(), 29);
    EXPECT_EQ(leap.ToString(), "2028-02-29 23:59:58");

    struct Case {
        DateTime moment;
        uint64_t kindBits;
    };
    // The last two cases are the ends of the range. Even MaxTicks fits below the kind bits, so no
    // date can spill into them.
    for (Case c :
         {Case{DateTime::FromCivil(2026, 12, 22, 16, 0, 0, DateTimeKind::Utc), 1},
          Case{DateTime::FromCivil(2026, 12, 22, 16, 0, 0, DateTimeKind::Unspecified), 0},
          Case{DateTime::FromCivil(2026, 12, 22, 16, 0, 0, DateTimeKind::Local), 2},
          Case{DateTime{0, DateTimeKind::Utc}, 1}, Case{DateTime{DateTime::MaxTicks, DateTimeKind::Unspecified}, 0}}) {
        int64_t bits = c.moment.ToBinary();
        // The cast comes before the shift because a local moment is negative as a signed number,
        // and shifting that would copy the sign down instead of giving 2.
        EXPECT_EQ(static_cast<uint64_t>(bits) >> 62, c.kindBits) << c.moment.ToString();
        auto back = DateTime::FromBinary(bits);
        // back is dereferenced below, so an empty result has to end the test here.
        ASSERT_TRUE(back) << c.moment.ToString();
        EXPECT_EQ(back->ticks, c.moment.ticks) << c.moment.ToString();
        EXPECT_EQ(back->kind, c.moment.kind);
    }
    // A local moment is kept as its UTC ticks.
    DateTime local = DateTime::FromCivil(2026, 6, 1, 12, 0, 0);
    EXPECT_EQ(local.ToBinary() & 0x3FFF'FFFF'FFFF'FFFF, local.ToUniversalTime().ticks);
}

// The whole text must be one signed 64-bit decimal number whose tick part is a valid date. Spaces,
// trailing letters and fractions are refused, not skipped.
TEST(DateTimeTest, StoredTextThatHoldsNoMomentIsRejected) {
    const char* bad[] = {"",
                         "abc",
                         "12x",
                         " 5",
                         "5 ",
                         "-",
                         "1.5",
                         "99999999999999999999",  // above 64 bits
                         "-1",                    // all bits set: ticks beyond the year 9999
                         "3155378976000000000"};  // one tick past the last moment
    for (const char* text : bad) EXPECT_FALSE(RewardTimer::Parse(text)) << '"' << text << '"';
    // Zero is a real moment, the first tick of the calendar, and must not be taken for a missing
    // value.
    EXPECT_TRUE(RewardTimer::Parse("0"));
    EXPECT_TRUE(RewardTimer::Parse("+630822816000000000"));
    std::string stored = std::to_string(DateTime::FromCivil(2026, 12, 22, 16, 0, 0).ToBinary());
    EXPECT_EQ(stored[0], '-');  // the local kind sets the sign bit
    auto parsed = RewardTimer::Parse(stored);
    ASSERT_TRUE(parsed);
    // The stored ticks are UTC, yet the local kind brings the original wall-clock time back.
    EXPECT_EQ(parsed->ToString(), "2026-12-22 16:00:00");
}

TEST(DateTimeTest, CountdownShowsHoursMinutesSecondsWithoutDays) {
    EXPECT_EQ(FormatCountdown(TimeSpan::FromHms(5, 59, 59)), "05:59:59");
    EXPECT_EQ(FormatCountdown(TimeSpan::FromHms(26, 0, 0)), "02:00:00");
    EXPECT_EQ(FormatCountdown({0}), "00:00:00");
    // One tick short of a second shows as zero: fractions are cut off, not rounded up.
    EXPECT_EQ(FormatCountdown(TimeSpan::FromHms(0, 0, 1) - TimeSpan{1}), "00:00:00");
    EXPECT_EQ(FormatCountdown(-TimeSpan::FromHms(1, 2, 3)), "-01:-02:-03");
}

class RewardTimerTest : public HubTest {};

TEST_F(RewardTimerTest, FreshInstallCanRewardAtOnce) {
    // The two timers have different types, and a braced list needs a single one, hence the casts
    // to their common base.
    for (RewardTimer* t : {static_cast<RewardTimer*>(daily), static_cast<RewardTimer*>(freeVideo)}) {
        EXPECT_TRUE(t->CanRewardNow());
        EXPECT_LE(t->TimeUntilReward().ticks, 0);
        // With nothing stored the wait counts as just over: zero or slightly below it, not a huge
        // negative span.
        EXPECT_GT(t->TimeUntilReward().ticks, -TimeSpan::TicksPerSecond);
    }
}

TEST_F(RewardTimerTest, DailyTimerWaitsExactlySixHoursUnderItsOwnKey) {
    // The times expected below are counted from this starting moment, so the test stops if the
    // clock begins elsewhere.
    ASSERT_EQ(Clock::Now().ToString(), "2026-12-22 10:00:00");
    daily->ResetNextRewardTime();
    // The key names run across the timers' names: daily stores under the FREE key and freeVideo
    // under the DAILY one. Swapping them would make each timer read the other's stored wait.
    EXPECT_TRUE(Prefs::HasKey("Corvane_NEXT_FREE_REWARD_TIME"));
    EXPECT_FALSE(Prefs::HasKey("Corvane_NEXT_DAILY_REWARD_TIME"));
    EXPECT_EQ(daily->NextRewardTime().ToString(), "2026-12-22 16:00:00");
    EXPECT_FALSE(daily->CanRewardNow());
    EXPECT_EQ(FormatCountdown(daily->TimeUntilReward()), "06:00:00");
    Frame();
    // A single frame takes far less than a second, but cutting off the fraction already drops the
    // display by one.
    EXPECT_EQ(FormatCountdown(daily->TimeUntilReward()), "05:59:59");
    Clock::Advance(6 * 3600 - 1);
    EXPECT_FALSE(daily->CanRewardNow());  // 15:59:59 and a frame
    Clock::Advance(1);
    EXPECT_TRUE(daily->CanRewardNow());
    EXPECT_TRUE(freeVideo->CanRewardNow());
}

TEST_F(RewardTimerTest, FreeVideoTimerWaitsADayAndMovingTheClockEndsAnyWait) {
    freeVideo->ResetNextRewardTime();
    EXPECT_TRUE(Prefs::HasKey("Corvane_NEXT_DAILY_REWARD_TIME"));
    EXPECT_EQ(freeVideo->NextRewardTime().ToString(), "2026-12-23 10:00:00");
    Clock::Advance(23 * 3600);
    EXPECT_FALSE(freeVideo->CanRewardNow());
    // No frame has run since the reset, so exactly one hour is left, from 09:00 to 10:00.
    EXPECT_EQ(FormatCountdown(freeVideo->TimeUntilReward()), "01:00:00");
    // The wait is a plain comparison with the device clock, so moving that clock forward ends it.
    Clock::Advance(3 * 86400);
    EXPECT_TRUE(freeVideo->CanRewardNow());
}

TEST_F(RewardTimerTest, UnreadableStoredValueCountsAsAbsentAndIsLoggedOnce) {
    Prefs::SetString(DailyRewardController::kKey, "tomorrow");
    Debug::ClearCapture();
    // Repeated reads of the same bad value must not fill the log, as a display that refreshes
    // often would do.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(daily->CanRewardNow());
    int lines = 0;
    for (auto& l : Debug::Lines()) lines += l.text.find("tomorrow") != std::string::npos;
    EXPECT_EQ(lines, 1);
    // A value of the wrong kind in the store reads as absent too.
    Prefs::SetInt(DailyRewardController1::kKey, 12);
    EXPECT_TRUE(freeVideo->CanRewardNow());
}

TEST_F(RewardTimerTest, RandomCoinsCoverTheRangeEvenly) {
    std::map<int, int> seen;
    for (int i = 0; i < 16000; ++i) ++seen[freeVideo->GetRandomRewardCoins()];
    // Sixteen different values with 5 lowest and 20 highest leave no gap and nothing outside the
    // range.
    ASSERT_EQ(seen.size(), 16u);
    EXPECT_EQ(seen.begin()->first, 5);
    EXPECT_EQ(seen.rbegin()->first, 20);
    // 16000 draws over 16 values average 1000 each. The standard deviation is about 31, so 150
    // allows nearly five of them.
    for (auto [value, n] : seen) EXPECT_NEAR(n, 1000, 150) << value;
    for (int i = 0; i < 500; ++i) {
        int v = daily->GetRandomRewardCoins();
        EXPECT_TRUE(v >= 20 && v <= 50) << v;
    }
}

TEST_F(RewardTimerTest, ALaterCopyRemovesItself) {
    // The copy gives way while its component is being added, with no frame run in between, and the
    // first instance stays in charge.
    auto* copy = GameObject::Create("Copy", nullptr, false)->AddComponent<DailyRewardController>();
    EXPECT_EQ(DailyRewardController::Instance, daily);
    EXPECT_TRUE(copy->gameObject->destroyed());
    EXPECT_TRUE(daily->gameObject->persistent());
}

}  // namespace
}  // namespace q::test
