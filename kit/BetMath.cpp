#include "kit/BetMath.h"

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

int32_t RoundHalfEven(double v) {
    if (!(v == v)) return 0;
    double r = std::nearbyint(v);  // the default rounding mode is to nearest, ties to even
    if (r >= static_cast<double>(INT32_MAX)) return INT32_MAX;
    if (r <= static_cast<double>(INT32_MIN)) return INT32_MIN;
    return static_cast<int32_t>(r);
}

namespace {
int32_t Held(int64_t r) { return r > INT_MAX ? INT_MAX : r < INT_MIN ? INT_MIN : static_cast<int32_t>(r); }
}  // namespace

int32_t SaturatingAdd(int32_t a, int32_t b) { return Held(static_cast<int64_t>(a) + b); }
int32_t SaturatingSub(int32_t a, int32_t b) { return Held(static_cast<int64_t>(a) - b); }
// |a x b| < 2^62 for 32-bit inputs: the 64-bit product cannot overflow.
int32_t SaturatingMul(int32_t a, int32_t b) { return Held(static_cast<int64_t>(a) * b); }

int32_t DoubleUpPrize(int32_t stake, int k, bool suitPick) {
    if (k < 0) k = 0;
    if (k > 5) k = 5;
    int32_t factor = suitPick ? (1 << (2 * k)) : (1 << k);
    return SaturatingMul(stake, factor);
}

std::string Times(int32_t amount, int32_t factor) { return std::to_string(SaturatingMul(amount, factor)); }

bool StakeCheck::HoldsDeal(int32_t stake, int32_t balance) {
    const bool large = static_cast<int64_t>(stake) * 10 > static_cast<int64_t>(balance);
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
