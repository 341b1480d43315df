#pragma once
// Session statistics per game: rounds, coins staked and won, the biggest win and the longest runs of wins and
// of losses, kept in the preferences store as one record a game ("stats.videopoker" = "rounds=2 staked=4 ..."),
// written whole so a record is never half updated, and kept until reset. A round counts when it is staked;
// its result is added when it settles.
#include <array>
#include <cstdint>
#include <string>

#include "engine/Event.h"

namespace q {

enum class StatsGame : int { VideoPoker = 0, Blackjack, LuckySevens, GoldenPharaoh };
inline constexpr int kStatsGames = 4;

struct GameStats {
    int64_t rounds = 0;
    int64_t staked = 0;
    int64_t won = 0;  // everything paid back, stakes returned included
    int64_t biggestWin = 0;
    int64_t winStreak = 0, lossStreak = 0;       // the current run
    int64_t longestWins = 0, longestLosses = 0;  // the longest so far

    // Won / staked, or a negative number before anything was staked.
    double ReturnRate() const { return staked > 0 ? static_cast<double>(won) / static_cast<double>(staked) : -1; }
};

class SessionStats {
public:
    // After every settled round: the game, its stake and what it paid back (analytics listens).
    static inline Event<StatsGame, int64_t, int64_t> RoundSettled;
    // The game's name in reports: "poker", "blackjack", "slots1", "slots2".
    static const char* ReportName(StatsGame game);
    // The store key of a game's record, e.g. "stats.videopoker".
    static std::string Key(StatsGame game);
    static GameStats Get(StatsGame game);
    // A round staked with `stake` coins.
    static void Staked(StatsGame game, int64_t stake);
    // The round staked last paid `paid` coins back (0 for a loss; the stake for a push). A round that pays
    // more than its stake is a win, less a loss; a push leaves both runs alone.
    static void Settled(StatsGame game, int64_t stake, int64_t paid);
    static void Reset();
};

}  // namespace q
