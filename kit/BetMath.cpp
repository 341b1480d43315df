/*
 * Turns typed text and slider positions into bets and works out prizes, with no state outside
 * StakeCheck. Both slider directions take their stops from BetSteps, so BetAt and SliderPosition
 * agree on every stop. Sums and products are computed in 64 bits and pass through Held, which pins
 * them to the 32-bit range.
 */
#include "kit/BetMath.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace q {

bool ParseWholeNumber(std::string_view text, int32_t& out) {
    size_t a = text.find_first_not_of(" \t\r\n");
    if (a == std::string_view::npos) return false;
    size_t b = text.find_last_not_of(" \t\r\n");
    text = text.substr(a, b - a + 1);
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        // Checked after each digit, so v cannot overflow 64 bits however long the text is.
        if (v > INT32_MAX) return false;
    }
    out = static_cast<int32_t>(v);
    return true;
}

int32_t ReadBet(std::string_view text) {
    int32_t v = 1;
    return ParseWholeNumber(text, v) ? v : 1;
}

int32_t ClampBet(int64_t v, int32_t balance) {
    if (v < 1) return 1;
    if (v > balance) return balance;
    return static_cast<int32_t>(v);
}

std::vector<int32_t> BetSteps(int32_t balance) {
    std::vector<int32_t> steps;
    if (balance < 1) return steps;
    for (int64_t decade = 1; decade <= balance; decade *= 10)
        for (int64_t m : {10, 20, 25, 50}) {
            // Fractions are dropped: 1 x 25 / 10 gives 2, and 2 x 10 is not 25, so 2.5 is no stop.
            // A balance of 30 yields 1, 2, 5, 10, 20, 25, 30.
            const int64_t v = decade * m / 10;
            if (v * 10 == decade * m && v < balance && (steps.empty() || v > steps.back()))
                steps.push_back(static_cast<int32_t>(v));
        }
    steps.push_back(balance);
    return steps;
}

int32_t BetAt(float t, int32_t balance) {
    const auto steps = BetSteps(balance);
    if (steps.empty()) return 0;
    const double last = static_cast<double>(steps.size() - 1);
    const auto i = static_cast<size_t>(std::lround(std::clamp(static_cast<double>(t), 0.0, 1.0) * last));
    return steps[i];
}

float SliderPosition(int32_t bet, int32_t balance) {
    const auto steps = BetSteps(balance);
    if (steps.size() < 2) return steps.empty() ? 0.f : 1.f;
    if (bet <= steps.front()) return 0.f;
    const double last = static_cast<double>(steps.size() - 1);
    // Interpolates inside the gap that holds the bet: with balance 30, a bet of 15 lies halfway
    // between stops 3 and 4, giving 3.5 / 6, about 0.58.
    for (size_t i = 0; i + 1 < steps.size(); ++i)
        if (bet < steps[i + 1])
            return static_cast<float>(
                (static_cast<double>(i) + static_cast<double>(bet - steps[i]) / (steps[i + 1] - steps[i])) / last);
    return 1.f;
}

namespace {
int32_t Held(int64_t r) { return r > INT_MAX ? INT_MAX : r < INT_MIN ? INT_MIN : static_cast<int32_t>(r); }
}  // namespace

int32_t SaturatingAdd(int32_t a, int32_t b) { return Held(static_cast<int64_t>(a) + b); }
int32_t SaturatingSub(int32_t a, int32_t b) { return Held(static_cast<int64_t>(a) - b); }
// |a x b| < 2^62 for 32-bit inputs: the 64-bit product cannot overflow.
int32_t SaturatingMul(int32_t a, int32_t b) { return Held(static_cast<int64_t>(a) * b); }

int32_t DoubleUpPrize(int32_t stake, int k, bool suitPick) {
    // The cap bounds the factor at 32 or 1024; a stake of 100 with k = 3 pays 800 or 6400.
    if (k < 0) k = 0;
    if (k > 5) k = 5;
    int32_t factor = suitPick ? (1 << (2 * k)) : (1 << k);
    return SaturatingMul(stake, factor);
}

std::string Times(int32_t amount, int32_t factor) { return std::to_string(SaturatingMul(amount, factor)); }

bool StakeCheck::HoldsDeal(int32_t stake, int32_t balance) {
    const bool large = static_cast<int64_t>(stake) * 10 > static_cast<int64_t>(balance);
    // With 6390 coins, 5155 is held once and kept in shown_; the second press matches it and moves
    // it to dealt_, so a third deals directly.
    if (!large || stake == dealt_ || stake == shown_) {
        dealt_ = stake;
        shown_ = -1;
        return false;
    }
    shown_ = stake;
    line_ = "BET " + std::to_string(stake) + " OF " + std::to_string(balance) + " COINS - TAP DEAL AGAIN!";
    return true;
}

}  // namespace q
