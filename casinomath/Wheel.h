#pragma once
// The lucky wheel's prizes as weights: the expected coins of one paid spin.
#include <string>
#include <vector>

namespace cm {

struct WheelPrize {
    std::string label;
    double coins = 0;
    double weight = 0;
};

struct WheelReport {
    double spinCost = 0;
    double expectedCoins = 0;    // per spin
    double returnRate = 0;       // expectedCoins / spinCost
    std::vector<double> chance;  // of each prize, in the order given
};

// The prize a draw `unit` in [0, 1] lands on, as the wheel draws: the weights laid end to end (negative ones
// count 0), the draw scaled to their sum (its top end folds into the last prize that has a weight). -1 when
// no prize has a weight. Single-precision, the wheel's own arithmetic.
int PickPrize(const std::vector<float>& weights, float unit);

// Weights must be non-negative with a positive sum, and the cost positive; otherwise `error` says why.
bool AnalyseWheel(const std::vector<WheelPrize>& prizes, double spinCost, WheelReport& out, std::string& error);

}  // namespace cm
