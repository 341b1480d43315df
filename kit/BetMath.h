#pragma once
// Coin arithmetic: the bet is kept as plain decimal text and read back strictly; sums and products saturate.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace q {

// A whole number of plain decimal digits (blanks around it allowed) that fits 32 bits; false otherwise,
// including for signs, "$" and empty text.
bool ParseWholeNumber(std::string_view text, int32_t& out);
// The bet label read back; a label that somehow holds no number counts as 1.
int32_t ReadBet(std::string_view text);
// v held to 1 ... balance, the lower bound tested first (so a balance below 1 wins over it).
int32_t ClampBet(int64_t v, int32_t balance);
// The bet slider's stops, about evenly spaced in magnitude: 1, 2, 5, 10, 20, 25, 50, 100, 200, 250, 500 ...
// below the balance, then the balance itself; none for a balance below 1.
std::vector<int32_t> BetSteps(int32_t balance);
// The bet at slider position t (0 ... 1): the nearest stop; 0 for a balance below 1.
int32_t BetAt(float t, int32_t balance);
// Where a bet sits on the slider (between its neighbouring stops); 0 for a balance below 1.
float SliderPosition(int32_t bet, int32_t balance);
// The double-up prize after k right cards: stake x 2^k for a colour, x 4^k for a suit.
int32_t DoubleUpPrize(int32_t stake, int k, bool suitPick);
// Coin sums and products held to the 32-bit range instead of wrapping: the one home of this rule.
int32_t SaturatingAdd(int32_t a, int32_t b);
int32_t SaturatingSub(int32_t a, int32_t b);
int32_t SaturatingMul(int32_t a, int32_t b);
// The label text of a multiplied amount (x2, x4), held to the 32-bit range.
std::string Times(int32_t amount, int32_t factor);

// A deal press with a stake above a tenth of the balance first shows the stake ("BET 5155 OF 6390 COINS -
// TAP DEAL AGAIN!") and deals on the next press, so a typed bet cannot take a whole balance by surprise.
// A stake that dealt once deals again without asking until it changes.
class StakeCheck {
public:
    // True when this press only shows the stake (the caller shows Line() and deals nothing).
    bool HoldsDeal(int32_t stake, int32_t balance);
    const std::string& Line() const { return line_; }

private:
    int32_t shown_ = -1;  // the stake shown, waiting for its second press
    int32_t dealt_ = -1;  // the stake of the last deal
    std::string line_;
};

}  // namespace q
