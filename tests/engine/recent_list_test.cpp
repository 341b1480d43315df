// The records checks read back (log lines, sounds, analytics events) keep only their recent part.
#include <gtest/gtest.h>

#include "engine/AudioSource.h"
#include "engine/RecentList.h"

namespace q {
namespace {

TEST(RecentList, KeepsTheRecentHalfOnceFullAndCountsEverything) {
    RecentList<int, 4> list;
    for (int i = 1; i <= 4; ++i) list.Add(i);
    EXPECT_EQ(list.Items(), (std::vector<int>{1, 2, 3, 4}));
    list.Add(5);  // full: 1 and 2 go
    EXPECT_EQ(list.Items(), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(list.Total(), 5u);
    // A reader that had seen 1 entry lost some (it goes on from the oldest kept); one that had seen 3 goes
    // on at 4, one that has seen all at the end.
    struct Case {
        uint64_t seen;
        size_t index;
    } cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 2}, {5, 3}};
    for (const auto& c : cases) EXPECT_EQ(list.IndexOf(c.seen), c.index) << c.seen;
    list.Clear();
    EXPECT_TRUE(list.Items().empty());
    EXPECT_EQ(list.Total(), 5u);
    list.Add(6);
    EXPECT_EQ(list.IndexOf(5), 0u);
}

TEST(RecentList, TheSoundHistoryOfALongSessionStaysBounded) {
    SoundHistory::Clear();
    const uint64_t before = SoundHistory::Total();
    for (int i = 0; i < 50000; ++i) SoundHistory::Record(i % 2 ? "ClickBtn" : "CoinSound", false, false);
    EXPECT_LE(SoundHistory::All().size(), 20000u);
    EXPECT_EQ(SoundHistory::Total(), before + 50000);
    // The last sound is where a reader that has seen all but one goes on.
    EXPECT_EQ(SoundHistory::IndexOf(SoundHistory::Total() - 1), SoundHistory::All().size() - 1);
    EXPECT_EQ(SoundHistory::All().back().name, "ClickBtn");
    SoundHistory::Clear();
}

}  // namespace
}  // namespace q
