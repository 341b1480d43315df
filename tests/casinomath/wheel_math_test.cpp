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

}  // namespace
