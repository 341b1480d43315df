// The slot-math model: exact returns worked by hand on tiny machines, the simulator agreeing with them, and
// both game machines' data carrying the figures their strips and pays really give.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "slots/SlotData.h"
#include "tools/slot-math/SlotMath.h"

namespace q {
namespace {

// Three reels of one row, each strip [A, SECOND]; one line. SECOND is given per test.
std::string Tiny(const std::string& second) {
    return R"({"title": "TINY", "bets": [1, 2],
      "machine": {"reels": 3, "rows": 1, "symbolsPerReel": 2,
        "symbols": [{"name": "A", "sprite": "a", "pays": "0,0,10"},
                    {"name": "F", "sprite": "f", "pays": "0,0,2", "payType": "FreesSpin", "matchType": "Scatter"},
                    {"name": "B", "sprite": "b", "pays": "0,0,1", "payType": "Custom", "matchType": "Scatter"}],
        "defaultSymbol": "A",
        "strips": [["A", ")" +
           second + R"("], ["A", ")" + second + R"("], ["A", ")" + second + R"("]],
        "lines": [{"row": 0}],
        "modes": {"default": {"costPerLine": 1}, "freeSpin": {"costPerLine": 0, "forcePlay": true}}},
      "bonus": {"reels": 1, "rows": 1, "symbolsPerReel": 2,
        "symbols": [{"name": "P", "sprite": "p", "pays": "2", "payType": "Custom"},
                    {"name": "Q", "sprite": "q", "pays": "4", "payType": "Custom"}],
        "defaultSymbol": "P", "strips": [["P", "Q"]], "lines": [{"row": 0}]}})";
}

slotmath::Model Build(const std::string& json) {
    SlotData data;
    std::string error;
    EXPECT_TRUE(SlotData::Parse(json, "tiny.json", data, error)) << error;
    slotmath::Model m;
    EXPECT_TRUE(slotmath::BuildModel(data, m, error)) << error;
    return m;
}

TEST(SlotMath, ExactReturnMatchesHandWorkedMachines) {
    // AAA (1 in 8) pays 10. FFF (1 in 8) gives 2 free spins on the same strips, which retrigger: one free
    // spin and all it retriggers is worth 1.25 / (1 - 0.25) = 5/3, so a paid spin returns 1.25 + 2/8 * 5/3.
    const auto freeSpins = slotmath::Enumerate(Build(Tiny("F")));
    ASSERT_EQ(freeSpins.size(), 1u);
    EXPECT_NEAR(freeSpins[0].baseShare, 1.25, 1e-12);
    EXPECT_NEAR(freeSpins[0].rtp, 1.25 + 0.25 * 5.0 / 3.0, 1e-12);
    EXPECT_NEAR(freeSpins[0].freeSpinsEvery, 8, 1e-12);
    EXPECT_NEAR(freeSpins[0].hitFrequency, 0.25, 1e-12);
    EXPECT_NEAR(freeSpins[0].largestWin, 10, 1e-12);
    // BBB (1 in 8) starts the bonus game, whose reel pays 2 or 4 times the total bet (mean 3).
    const auto bonus = slotmath::Enumerate(Build(Tiny("B")));
    EXPECT_NEAR(bonus[0].bonusShare, 3.0 / 8, 1e-12);
    EXPECT_NEAR(bonus[0].rtp, 1.25 + 3.0 / 8, 1e-12);
    // Spin wins are 10 (1/8), 2..4 (1/8 each of P/Q), else 0: sd from the exact second moment.
    const double mean = 1.625, second = 100.0 / 8 + (4.0 + 16.0) / 2 / 8;
    EXPECT_NEAR(bonus[0].stdDev, std::sqrt(second - mean * mean), 1e-12);
}

TEST(SlotMath, SimulationAgreesWithTheExactReturn) {
    for (const char* second : {"F", "B"}) {
        const auto m = Build(Tiny(second));
        const double exact = slotmath::Enumerate(m)[0].rtp;
        const auto sim = slotmath::Simulate(m, 1, 200000, 2, 99);
        EXPECT_NEAR(sim.rtp, exact, 1.5 * sim.halfWidth95) << second;
    }
}

TEST(SlotMath, BonusRoundsArePricedOrRefused) {
    std::string json = Tiny("F");
    json.replace(json.find("\"FreesSpin\""), 11, "\"Bonus\"");
    SlotData data;
    std::string error;
    ASSERT_TRUE(SlotData::Parse(json, "tiny.json", data, error)) << error;
    slotmath::Model m;
    EXPECT_FALSE(slotmath::BuildModel(data, m, error));
    EXPECT_NE(error.find("not priced"), std::string::npos) << error;
}

// Both machines return 95.0 % +- 0.3 % at every line count (and so at every bet: wins scale with it), and
// the figures their data carries are the ones the strips and pays give.
TEST(SlotMath, GameMachinesReturnWhatTheirDataStates) {
    for (const char* file : {"slots1.json", "slots2.json"}) {
        SCOPED_TRACE(file);
        SlotData data;
        std::string error;
        ASSERT_TRUE(SlotData::Load(std::string(QUINTARO_SOURCE_DIR) + "/assets/data/" + file, data, error)) << error;
        slotmath::Model m;
        ASSERT_TRUE(slotmath::BuildModel(data, m, error)) << error;
        const auto figures = slotmath::Enumerate(m);
        ASSERT_TRUE(data.figures.present);
        ASSERT_EQ(data.figures.rtpByLines.size(), figures.size());
        for (size_t i = 0; i < figures.size(); ++i) {
            EXPECT_NEAR(figures[i].rtp, 0.95, 0.003) << (i + 1) << " lines";
            EXPECT_NEAR(figures[i].rtp, data.figures.rtpByLines[i], 5.1e-5) << (i + 1) << " lines";
        }
        const auto& top = figures.back();
        const auto& f = data.figures;
        EXPECT_NEAR(top.rtp, f.rtp, 5.1e-5);
        EXPECT_NEAR(top.baseShare, f.baseShare, 5.1e-5);
        EXPECT_NEAR(top.freeSpinShare, f.freeSpinShare, 5.1e-5);
        EXPECT_NEAR(top.bonusShare, f.bonusShare, 5.1e-5);
        EXPECT_NEAR(top.hitFrequency, f.hitFrequency, 5.1e-5);
        EXPECT_NEAR(top.freeSpinsEvery, f.freeSpinsEvery, 5.1e-3);
        EXPECT_NEAR(top.bonusEvery, f.bonusEvery, 5.1e-3);
        EXPECT_NEAR(top.stdDev, f.stdDev, 5.1e-4);
        EXPECT_NEAR(top.largestWin, f.largestWin, 5.1e-3);
    }
}

}  // namespace
}  // namespace q
