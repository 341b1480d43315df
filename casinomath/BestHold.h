#pragma once
// The exact expected value of each of the 32 holds of one dealt hand, counted by rank patterns (with the
// flushes counted apart) instead of by dealing out every draw: no tables, well under a millisecond.
#include <array>
#include <cstdint>

#include "casinomath/PayTable.h"

namespace cm {

struct HoldValue {
    uint8_t mask = 0;                             // bit i holds card i of the deal
    double ev = 0;                                // expected win per coin
    std::array<double, kHandClasses> outcomes{};  // number of draws ending in each class
};

struct HoldAnalysis {
    std::array<HoldValue, 32> holds{};  // indexed by mask
    uint8_t best = 0;                   // highest EV; among equals the one that holds fewer cards

    const HoldValue& Best() const { return holds[best]; }
};

// The value of holding `mask` of five different cards.
HoldValue EvaluateHold(const std::array<int, 5>& deal, uint8_t mask, const PayTable& pays);
// All 32 holds.
HoldAnalysis AnalyseHolds(const std::array<int, 5>& deal, const PayTable& pays);
// The same value found by dealing out every draw (up to 1,533,939 hands): the reference for checks.
HoldValue EvaluateHoldByDealing(const std::array<int, 5>& deal, uint8_t mask, const PayTable& pays);
// The best of the holds a caller has evaluated so far (see AnalyseHolds for the order of preference).
uint8_t PickBest(const std::array<HoldValue, 32>& holds);

}  // namespace cm
