/*
 * Keeps each game's running totals as a text record in Prefs. Staked and Settled each read the
 * whole record with Get, change the copy and write it back, so no totals are held in memory
 * between calls. A round is expected to pass through Staked first and Settled afterwards.
 */
#include "stats/SessionStats.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <sstream>

#include "engine/Prefs.h"

namespace q {
namespace {

// Indexed by the value of StatsGame, so the order must follow the enum. Changing a name leaves the
// stored record behind under its old key.
constexpr const char* kGameKeys[kStatsGames] = {"videopoker", "blackjack", "slots1", "slots2"};
constexpr const char* kFields[] = {"rounds",    "staked",     "won",         "biggestWin",
                                   "winStreak", "lossStreak", "longestWins", "longestLosses"};
constexpr size_t kFieldCount = std::size(kFields);

// The order must match kFields, because names and pointers are paired by index. The pointers refer
// into s and are valid as long as it lives.
std::array<int64_t*, kFieldCount> Fields(GameStats& s) {
    return {&s.rounds, &s.staked, &s.won, &s.biggestWin, &s.winStreak, &s.lossStreak, &s.longestWins, &s.longestLosses};
}

// Sums stop at the largest value. b must not be negative, or max - b would itself overflow; the
// callers clamp their amounts to 0 first.
int64_t Add(int64_t a, int64_t b) {
    return a > std::numeric_limits<int64_t>::max() - b ? std::numeric_limits<int64_t>::max() : a + b;
}

void Write(StatsGame game, GameStats s) {
    std::string record;
    const auto fields = Fields(s);
    for (size_t i = 0; i < kFieldCount; ++i)
        record += (i ? " " : "") + std::string(kFields[i]) + "=" + std::to_string(*fields[i]);
    Prefs::SetString(SessionStats::Key(game), record);
}

}  // namespace

std::string SessionStats::Key(StatsGame game) { return std::string("stats.") + kGameKeys[static_cast<int>(game)]; }

GameStats SessionStats::Get(StatsGame game) {
    GameStats s;
    const auto fields = Fields(s);
    std::istringstream in(Prefs::GetString(Key(game)));
    // "name=value" pairs; a pair that does not read, or a negative value, counts as 0.
    for (std::string pair; in >> pair;) {
        const size_t eq = pair.find('=');
        if (eq == std::string::npos) continue;
        const std::string name = pair.substr(0, eq);
        int64_t v = 0;
        auto [end, ec] = std::from_chars(pair.data() + eq + 1, pair.data() + pair.size(), v);
        // The number must fill the whole value, so "won=12x" is skipped and won keeps its default.
        if (ec != std::errc() || end != pair.data() + pair.size() || v < 0) continue;
        for (size_t i = 0; i < kFieldCount; ++i)
            if (name == kFields[i]) *fields[i] = v;
    }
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
    // The biggest win is measured net: a stake of 4 that pays 10 counts as 6, while won grows by
    // the full 10.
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
    // Raised after the write, so a listener that calls Get sees this round included.
    RoundSettled.Invoke(game, std::max<int64_t>(stake, 0), paid);
}

const char* SessionStats::ReportName(StatsGame game) {
    static const char* names[kStatsGames] = {"poker", "blackjack", "slots1", "slots2"};
    int i = static_cast<int>(game);
    return i >= 0 && i < kStatsGames ? names[i] : "other";
}

void SessionStats::Reset() {
    for (int g = 0; g < kStatsGames; ++g) Prefs::DeleteKey(Key(static_cast<StatsGame>(g)));
}

}  // namespace q
