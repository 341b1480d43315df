#pragma once
// A video-poker pay table: the multiplier per coin of each paying hand, listed from the royal flush down to
// jacks or better (the order of the game's data files).
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "casinomath/HandRank.h"

namespace cm {

struct PayTable {
    std::array<double, kHandClasses> pay{};  // by HandClass; Nothing pays 0

    // Nine non-negative multipliers, royal flush first.
    static std::optional<PayTable> FromRows(const std::vector<double>& rows, std::string& error);
    // "800,50,25,9,6,4,3,2,1".
    static std::optional<PayTable> Parse(std::string_view text, std::string& error);
    // 9/6 Jacks or Better with the royal at 800 a coin.
    static PayTable NineSix();

    double operator[](HandClass c) const { return pay[static_cast<size_t>(c)]; }
};

}  // namespace cm
