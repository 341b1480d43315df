/*
 * Works out a wheel's expected return in double precision, and separately maps a single draw to a
 * prize index in float.
 */
#include "casinomath/Wheel.h"

#include <cmath>

namespace cm {

bool AnalyseWheel(const std::vector<WheelPrize>& prizes, double spinCost, WheelReport& out, std::string& error) {
    if (prizes.empty()) return error = "the wheel has no prizes", false;
    if (!std::isfinite(spinCost) || spinCost <= 0) return error = "the spin cost is not a positive number", false;
    double total = 0, coins = 0;
    for (size_t i = 0; i < prizes.size(); ++i) {
        const auto& p = prizes[i];
        // NaN compares false with everything, so isfinite has to reject it.
        if (!std::isfinite(p.weight) || p.weight < 0 || !std::isfinite(p.coins) || p.coins < 0)
            return error = "prize " + std::to_string(i) + " has a negative or non-numeric weight or amount", false;
        total += p.weight;
        coins += p.weight * p.coins;
    }
    if (total <= 0) return error = "the prize weights add up to zero", false;
    // Written only after every check, so a failure leaves the caller's report untouched.
    out = {};
    out.spinCost = spinCost;
    // Weights 3 and 1 paying 10 and 50 coins give 80 / 4 = 20.
    out.expectedCoins = coins / total;
    out.returnRate = out.expectedCoins / spinCost;
    for (const auto& p : prizes) out.chance.push_back(p.weight / total);
    return true;
}

int PickPrize(const std::vector<float>& weights, float unit) {
    float total = 0;
    for (float w : weights) total += w > 0 ? w : 0;
    if (!(total > 0)) return -1;
    float r = unit * total;
    if (r >= total) r = std::nextafter(total, 0.f);
    int last = -1;
    for (size_t i = 0; i < weights.size(); ++i) {
        if (weights[i] <= 0) continue;
        last = static_cast<int>(i);
        // A draw exactly on a boundary goes to the next weighted prize. Weights 2, 0, 3 with unit
        // 0.5 start at 2.5, fall to 0.5, skip the zero, and stop at index 2.
        r -= weights[i];
        if (r < 0) return last;
    }
    return last;  // rounding left the draw past the end
}

}  // namespace cm
