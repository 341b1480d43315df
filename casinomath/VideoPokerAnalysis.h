#pragma once
// The exact return of a video-poker pay table under perfect play: every deal of one 52-card deck (grouped by
// suit symmetry), every one of its 32 holds, and the draws counted by inclusion-exclusion over tables of
// how many final hands of each class contain a given set of up to four cards.
#include <array>
#include <cstdint>

#include "casinomath/PayTable.h"

namespace cm {

struct VideoPokerReport {
    double returnRate = 0;                         // expected win per coin staked (0.995439 for 9/6)
    double variance = 0;                           // of the win per coin
    std::array<double, kHandClasses> finalHand{};  // probability of each final hand, by HandClass
    std::array<double, 6> heldCards{};             // probability of holding 0 ... 5 cards
    int64_t dealClasses = 0;                       // deals told apart up to suit (134,459)
    int64_t deals = 0;                             // their total weight (2,598,960)
};

VideoPokerReport AnalyseVideoPoker(const PayTable& pays);

}  // namespace cm
