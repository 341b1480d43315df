// The figures the help pages and the statistics panel print are the exact figures of the data the game
// ships, and the games deal what those figures assume: change a pay table, the rules, the wheel, a machine
// or a game's dealing without the texts and this fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "casinomath/BestHold.h"
#include "casinomath/BlackjackAnalysis.h"
#include "casinomath/Deal.h"
#include "casinomath/Fairness.h"
#include "casinomath/HandRank.h"
#include "casinomath/VideoPokerAnalysis.h"
#include "casinomath/Wheel.h"
#include "slots/SlotData.h"
#include "tools/slot-math/SlotMath.h"

namespace {

// Recomputes each game's return from the JSON data under assets and compares it with two printed
// copies in help.json: the number in exactReturns and the sentence in the page body. Video poker,
// blackjack and the wheel are analysed afresh, while the slot machines' figures are read from
// their own data. Data loads a file, Body finds a page by title, and Fixed rounds a figure to the
// text form in which it is searched for.
nlohmann::json Data(const std::string& name) {
    std::ifstream in(std::string(QUINTARO_SOURCE_DIR) + "/assets/data/" + name);
    return nlohmann::json::parse(in);
}

std::string Body(const nlohmann::json& help, const std::string& title) {
    for (const auto& p : help["pages"])
        if (p["title"] == title) return p["body"];
    // Records the failure without stopping; the empty body then makes the caller's search fail as
    // well.
    ADD_FAILURE() << "no help page " << title;
    return {};
}

std::string Fixed(double v, int decimals) {
    char buf[32];
    // Rounds to the given decimals and keeps trailing zeros, so 97.5 with four decimals becomes
    // "97.5000".
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

TEST(HelpFigures, AreTheExactFiguresOfTheShippedData) {
    const auto help = Data("help.json");
    const auto& printed = help["exactReturns"];

    const auto pokerData = Data("videopoker.json");
    std::vector<double> rows;
    // Order matters: the rows are handed over as they stand in the data.
    for (const auto& v : pokerData["valueOri"]) rows.push_back(v.get<double>());
    std::string error;
    const auto pays = cm::PayTable::FromRows(rows, error);
    ASSERT_TRUE(pays) << error;
    const std::string poker = Fixed(cm::AnalyseVideoPoker(*pays).returnRate * 100, 4);
    EXPECT_EQ(Fixed(printed["videoPoker"].get<double>(), 4), poker);
    EXPECT_NE(Body(help, "VIDEO POKER").find("returns " + poker + " %"), std::string::npos) << poker;

    // The value is the net result per unit staked, so the stake is added back: 1 - 0.028185 gives
    // about 97.18 %.
    const std::string blackjack = Fixed((1 + cm::bj::AnalyseBlackjack().ev) * 100, 4);
    EXPECT_EQ(Fixed(printed["blackjack"].get<double>(), 4), blackjack);
    EXPECT_NE(Body(help, "BLACKJACK").find("return " + blackjack + " %"), std::string::npos) << blackjack;

    const auto wheel = Data("wheel.json");
    std::vector<cm::WheelPrize> prizes;
    for (const auto& p : wheel["prizes"]) prizes.push_back({p["label"], p["coins"], p["weight"]});
    cm::WheelReport r;
    ASSERT_TRUE(cm::AnalyseWheel(prizes, wheel["spinCost"].get<double>(), r, error)) << error;
    // Compared as a number, not as rounded text, so help.json must hold this figure in full
    // precision.
    EXPECT_NEAR(printed["wheel"].get<double>(), r.returnRate * 100, 1e-9);
    const std::string cost = "a spin costs " + Fixed(r.spinCost, 0) + " coins";
    const std::string average = Fixed(r.expectedCoins, 0) + " coins on average";
    EXPECT_NE(Body(help, "FREE COINS").find(cost), std::string::npos) << cost;
    EXPECT_NE(Body(help, "FREE COINS").find(average), std::string::npos) << average;

    // The machines' data carries its exact figures (the slot tests hold them to the strips and pays).
    const std::pair<const char*, const char*> machines[] = {{"slots1", "LUCKY SEVENS returns "},
                                                            {"slots2", "GOLDEN PHARAOH "}};
    for (const auto& [key, name] : machines) {
        const auto machine = Data(std::string(key) + ".json");
        // The machine's file stores a fraction; the page shows it as a percentage with two
        // decimals.
        const std::string percent = Fixed(machine["figures"]["rtp"].get<double>() * 100, 2);
        EXPECT_EQ(Fixed(printed[key].get<double>(), 2), percent) << key;
        EXPECT_NE(Body(help, "SLOTS").find(name + percent + " %"), std::string::npos) << key << " " << percent;
    }
}

// A measured mean and the half width of its 99.9 % interval.
struct Measured {
    double n = 0, sum = 0, squares = 0;
    Measured& operator+=(const Measured& o) {
        n += o.n, sum += o.sum, squares += o.squares;
        return *this;
    }
    void Add(double x) { n += 1, sum += x, squares += x * x; }
    double Mean() const { return sum / n; }
    double HalfWidth999() const { return 3.2905 * std::sqrt(std::max(0.0, squares / n - Mean() * Mean()) / n); }
};

// Each printed return lies inside the 99.9 % interval of a measurement on the game's own dealing: the
// table's deck and shuffle with the exact strategy, the poker table's deal and draw with the best hold, the
// wheel's prize draw, the machines' reel draws. A deal that is not what the figure assumes fails here.
TEST(HelpFigures, ThePrintedReturnsHoldOnTheGamesOwnDealing) {
    const auto help = Data("help.json");
    const auto& printed = help["exactReturns"];

    const auto blackjack = cm::bj::AnalyseBlackjack();
    const auto hands = cm::bj::SimulateBlackjack(*blackjack.solver, 4000000, 11, 4);
    EXPECT_NEAR(printed["blackjack"].get<double>() / 100 - 1, hands.mean, 3.2905 * hands.stdError);

    const auto pokerData = Data("videopoker.json");
    std::vector<double> rows;
    for (const auto& v : pokerData["valueOri"]) rows.push_back(v.get<double>());
    std::string error;
    const auto pays = cm::PayTable::FromRows(rows, error);
    ASSERT_TRUE(pays) << error;
    const auto poker = cm::fair::OverThreads<Measured>(24000, 12, 4, [&](int64_t share, cm::Rng& rng) {
        Measured m;
        auto below = [&rng](uint32_t n) { return rng.Below(n); };
        for (int64_t h = 0; h < share; ++h) {
            std::vector<int> deck(52);
            for (int c = 0; c < 52; ++c) deck[static_cast<size_t>(c)] = c;
            std::array<int, 5> hand{};
            for (int& c : hand) c = cm::TakeAtRandom(deck, below);
            const unsigned hold = cm::AnalyseHolds(hand, *pays).best;
            for (size_t k = 0; k < 5; ++k)
                if (!(hold & (1u << k))) hand[k] = cm::TakeAtRandom(deck, below);
            m.Add((*pays)[cm::RankHand(hand)]);
        }
        return m;
    });
    EXPECT_NEAR(printed["videoPoker"].get<double>() / 100, poker.Mean(), poker.HalfWidth999());

    const auto wheel = Data("wheel.json");
    std::vector<float> weights;
    std::vector<double> coins;
    for (const auto& p : wheel["prizes"]) weights.push_back(p["weight"].get<float>()), coins.push_back(p["coins"]);
    const auto spins = cm::fair::OverThreads<Measured>(1000000, 13, 4, [&](int64_t share, cm::Rng& rng) {
        Measured m;
        for (int64_t s = 0; s < share; ++s) m.Add(coins[static_cast<size_t>(cm::PickPrize(weights, rng.Unit()))]);
        return m;
    });
    const double cost = wheel["spinCost"].get<double>();
    EXPECT_NEAR(printed["wheel"].get<double>() / 100, spins.Mean() / cost, spins.HalfWidth999() / cost);

    for (const char* key : {"slots1", "slots2"}) {
        q::SlotData data;
        q::slotmath::Model model;
        ASSERT_TRUE(
            q::SlotData::Load(std::string(QUINTARO_SOURCE_DIR) + "/assets/data/" + key + ".json", data, error) &&
            q::slotmath::BuildModel(data, model, error))
            << error;
        const auto lines = static_cast<int32_t>(model.pay.lineCount());
        const auto sim = q::slotmath::Simulate(model, lines, 400000, 4, 14);
        EXPECT_NEAR(printed[key].get<double>() / 100, sim.rtp, sim.halfWidth95 / 1.96 * 3.2905) << key;
    }
}

}  // namespace
