#include "stats/SessionStats.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "engine/Prefs.h"

namespace q {
namespace {

constexpr const char* kGameKeys[kStatsGames] = {"videopoker", "blackjack", "slots1", "slots2"};
constexpr const char* kFields[] = {"rounds",    "staked",     "won",         "biggestWin",
                                   "winStreak", "lossStreak", "longestWins", "longestLosses"};

// Stored as decimal text: totals outgrow 32 bits. A damaged value reads as 0.
int64_t Read(const std::string& key) {
    const std::string text = Prefs::GetString(key, "0");
    int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() && v >= 0 ? v : 0;
}

int64_t Add(int64_t a, int64_t b) {
    return a > std::numeric_limits<int64_t>::max() - b ? std::numeric_limits<int64_t>::max() : a + b;
}

void Write(StatsGame game, const GameStats& s) {
    const std::string p = SessionStats::Prefix(game);
    const int64_t values[] = {s.rounds,    s.staked,     s.won,         s.biggestWin,
                              s.winStreak, s.lossStreak, s.longestWins, s.longestLosses};
    for (size_t i = 0; i < std::size(kFields); ++i) Prefs::SetString(p + kFields[i], std::to_string(values[i]));
}

}  // namespace

std::string SessionStats::Prefix(StatsGame game) {
    return std::string("stats.") + kGameKeys[static_cast<int>(game)] + ".";
}

GameStats SessionStats::Get(StatsGame game) {
    const std::string p = Prefix(game);
    GameStats s;
    int64_t* fields[] = {&s.rounds,    &s.staked,     &s.won,         &s.biggestWin,
                         &s.winStreak, &s.lossStreak, &s.longestWins, &s.longestLosses};
    for (size_t i = 0; i < std::size(kFields); ++i) *fields[i] = Read(p + kFields[i]);
    return s;
}

void SessionStats::Staked(StatsGame game, int64_t stake) {
    GameStats s = Get(game);
    s.rounds = Add(s.rounds, 1);
    s.staked = Add(s.staked, std::max<int64_t>(stake, 0));
    Write(game, s);
}

void SessionStats::Settled(StatsGame game, int64_t stake, int64_t paid) {
    GameStats s = Get(game);
    paid = std::max<int64_t>(paid, 0);
    s.won = Add(s.won, paid);
    const int64_t net = paid - std::max<int64_t>(stake, 0);
    s.biggestWin = std::max(s.biggestWin, net);
    if (net > 0) {
        s.winStreak = Add(s.winStreak, 1);
        s.lossStreak = 0;
    } else if (net < 0) {
        s.lossStreak = Add(s.lossStreak, 1);
        s.winStreak = 0;
    }
    s.longestWins = std::max(s.longestWins, s.winStreak);
    s.longestLosses = std::max(s.longestLosses, s.lossStreak);
    Write(game, s);
}

void SessionStats::Reset() {
    for (int g = 0; g < kStatsGames; ++g)
        for (const char* f : kFields) Prefs::DeleteKey(Prefix(static_cast<StatsGame>(g)) + f);
}

}  // namespace q
