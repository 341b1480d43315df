// The lucky wheel's value from its weights.
#include <gtest/gtest.h>

#include "casinomath/Wheel.h"

namespace {

// Expected coins are the prizes averaged by weight, and dividing by the spin cost gives the
// return.
TEST(WheelValue, WeightsGiveTheExpectedCoinsAndBadDataIsRefused) {
    cm::WheelReport r;
    std::string error;
    ASSERT_TRUE(cm::AnalyseWheel({{"100", 100, 3}, {"none", 0, 1}}, 100, r, error));
    // 100 coins at 3 in 4, else nothing.
    EXPECT_DOUBLE_EQ(r.expectedCoins, 75);
    EXPECT_DOUBLE_EQ(r.returnRate, 0.75);
    EXPECT_DOUBLE_EQ(r.chance[1], 0.25);
    // No prizes, no total weight, a negative weight, a free spin.
    EXPECT_FALSE(cm::AnalyseWheel({}, 100, r, error));
    EXPECT_FALSE(cm::AnalyseWheel({{"a", 10, 0}}, 100, r, error));
    EXPECT_FALSE(cm::AnalyseWheel({{"a", 10, -1}, {"b", 10, 2}}, 100, r, error));
    EXPECT_FALSE(cm::AnalyseWheel({{"a", 10, 1}}, 0, r, error));
}

TEST(WheelValue, ADrawLandsOnThePrizeWhoseWeightCoversIt) {
    const struct {
        std::vector<float> weights;
        float unit;
        int prize;
    } cases[] = {
        {{1, 0, 3}, 0.f, 0},   {{1, 0, 3}, 0.24f, 0},
        {{1, 0, 3}, 0.26f, 2}, {{1, 0, 3}, 1.f, 2},  // the top end folds into the last prize with a weight
        {{1, 3, 0}, 1.f, 1},   {{-5, 1}, 0.f, 1},    // a negative weight counts nothing
        {{0, 0}, 0.5f, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(cm::PickPrize(c.weights, c.unit), c.prize) << c.unit;
}

}  // namespace
