#pragma once
// How far a player's balance can honestly grow in a given time, from the game's own pay tables. The stake
// of video poker and blackjack may be the whole balance, so a round can multiply the balance by the largest
// pay of any game; rewards and purchases add to it at their own fastest pace; coins received by transfer
// count in full.
#include <cstdint>
#include <string>

namespace qs {

struct GrowthLimits {
    double roundSeconds = 1;     // no round of any game is shorter
    double topMultiplier = 0;    // the largest win of one round per coin staked, across the games
    double rewardPerSecond = 0;  // purchases, wheel and adverts at their fastest, coins a second
    int64_t largestPack = 0;     // the largest coin pack
    std::string summary;         // the figures as the log shows them at start
};

// Reads the limits from the runtime asset folder's data files; false with `error` naming the file and field.
bool ReadGrowthLimits(const std::string& assetsDir, GrowthLimits& out, std::string& error);

// The highest plausible balance `elapsedMs` after an accepted `last` (1000 for a new player), with `received`
// coins moved in by transfer since. Never above the wallet's 32-bit range.
int64_t ScoreBound(const GrowthLimits& limits, int64_t last, int64_t elapsedMs, int64_t received);

}  // namespace qs
