#pragma once
// The video poker scene's data (assets/data/videopoker.json): the nine pay multipliers, top hand first, and
// the card-turn timing, and the trainer's suit symbols.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace q {

// How fast the cards turn: each half of a turn, the stagger between turns, and the pause from the draw's
// last turn start to the result (the stagger must exceed time - settleDelay, so the last face shows first).
struct PokerPace {
    float time = 1.3f;
    float timeDelay = 0.4f;
    float settleDelay = 1.0f;
};

struct PokerData {
    std::vector<int32_t> valueOri;
    PokerPace pace;                     // the table's own pace
    PokerPace fast{0.15f, 0.1f, 0.3f};  // with FAST on
    // How the trainer writes the suits of spades, clubs, diamonds and hearts.
    std::array<std::string, 4> suitSymbols = {"s", "c", "d", "h"};

    // Reads and checks the file. On failure `error` names the file and the field, and `out` is untouched.
    static bool Load(const std::string& path, PokerData& out, std::string& error);
};

}  // namespace q
