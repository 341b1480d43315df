#pragma once
// The video poker scene's data (assets/data/videopoker.json): the nine pay multipliers, top hand first, and
// the card-turn timing, and the trainer's suit symbols.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace q {

struct PokerData {
    std::vector<int32_t> valueOri;
    float time = 1.3f;       // each half of a card turn
    float timeDelay = 0.4f;  // between the starts of successive turns
    // How the trainer writes the suits of spades, clubs, diamonds and hearts.
    std::array<std::string, 4> suitSymbols = {"s", "c", "d", "h"};

    // Reads and checks the file. On failure `error` names the file and the field, and `out` is untouched.
    static bool Load(const std::string& path, PokerData& out, std::string& error);
};

}  // namespace q
