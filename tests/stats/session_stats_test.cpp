// Session statistics: runs of wins and losses, totals kept in the store, reset, damaged stored values.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/Prefs.h"
#include "stats/SessionStats.h"

namespace q {
namespace {

class SessionStatsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("quintaro-stats-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        Prefs::Open((dir_ / "prefs.sqlite3").string());
        Prefs::DeleteAll();
    }
    void TearDown() override {
        Prefs::Close();
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
};

TEST_F(SessionStatsTest, RoundsTotalsRunsAndTheBiggestWin) {
    const StatsGame g = StatsGame::VideoPoker;
    // win, win, push, loss, loss, loss, win
    const int64_t paid[] = {30, 20, 10, 0, 0, 0, 810};
    for (int64_t p : paid) {
        SessionStats::Staked(g, 10);
        SessionStats::Settled(g, 10, p);
    }
    const GameStats s = SessionStats::Get(g);
    EXPECT_EQ(s.rounds, 7);
    EXPECT_EQ(s.staked, 70);
    EXPECT_EQ(s.won, 870);
    EXPECT_EQ(s.biggestWin, 800);
    EXPECT_EQ(s.longestWins, 2);  // the push neither ends nor extends a run
    EXPECT_EQ(s.longestLosses, 3);
    EXPECT_EQ(s.winStreak, 1);
    EXPECT_DOUBLE_EQ(s.ReturnRate(), 870.0 / 70.0);
    EXPECT_EQ(SessionStats::Get(StatsGame::Blackjack).rounds, 0);  // games are kept apart
}

TEST_F(SessionStatsTest, ResetClearsEveryGameAndDamagedValuesReadAsZero) {
    SessionStats::Staked(StatsGame::Blackjack, 5);
    SessionStats::Settled(StatsGame::Blackjack, 5, 10);
    SessionStats::Reset();
    EXPECT_EQ(SessionStats::Get(StatsGame::Blackjack).rounds, 0);
    EXPECT_LT(SessionStats::Get(StatsGame::Blackjack).ReturnRate(), 0);  // nothing staked yet
    EXPECT_FALSE(Prefs::HasKey(SessionStats::Key(StatsGame::Blackjack)));

    // A damaged record keeps what still reads.
    Prefs::SetString(SessionStats::Key(StatsGame::LuckySevens), "rounds=4 staked=12x won=-4 junk biggestWin=7");
    SessionStats::Staked(StatsGame::LuckySevens, 3);
    const GameStats s = SessionStats::Get(StatsGame::LuckySevens);
    EXPECT_EQ(s.rounds, 5);
    EXPECT_EQ(s.staked, 3);
    EXPECT_EQ(s.won, 0);
    EXPECT_EQ(s.biggestWin, 7);
    EXPECT_EQ(Prefs::GetString(SessionStats::Key(StatsGame::LuckySevens)),
              "rounds=5 staked=3 won=0 biggestWin=7 winStreak=0 lossStreak=0 longestWins=0 longestLosses=0");
}

}  // namespace
}  // namespace q
