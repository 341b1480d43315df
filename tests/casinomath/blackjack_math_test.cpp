// The blackjack round's rules and its exact value against a simulation of the round.
#include <gtest/gtest.h>

#include "casinomath/BlackjackAnalysis.h"
#include "casinomath/BlackjackRules.h"

namespace {

using cm::bj::Verdict;

cm::bj::Total Sum(std::initializer_list<int> cards) {
    cm::bj::Total t;
    for (int v : cards) t = cm::bj::AddCard(t, v);
    return t;
}

TEST(BlackjackRules, AcesCountElevenWhileTheyFit) {
    EXPECT_EQ(Sum({1, 10}).value, 21);
    EXPECT_TRUE(Sum({1, 6}).soft);
    EXPECT_EQ(Sum({1, 1}).value, 12);
    EXPECT_EQ(Sum({1, 5, 1, 10}).value, 17);
    EXPECT_FALSE(Sum({1, 5, 1, 10}).soft);
    EXPECT_EQ(Sum({10, 6, 1}).value, 17);
    EXPECT_EQ(Sum({10, 6, 10}).value, 26);
}

TEST(BlackjackRules, TheDealerStopsWhenAheadDrawsOnTiesAndBelowEighteen) {
    struct Case {
        int player;
        bool pNat;
        int dealer;
        bool dNat;
        Verdict want;
    };
    const Case cases[] = {
        {22, false, 17, false, Verdict::DealerWins},  {18, false, 23, false, Verdict::PlayerWins},
        {15, false, 16, false, Verdict::DealerWins},  // ahead below 18: stops
        {16, false, 16, false, Verdict::DealerDraws}, {19, false, 17, false, Verdict::DealerDraws},
        {18, false, 18, false, Verdict::Push},        {20, false, 18, false, Verdict::PlayerWins},
        {21, true, 21, false, Verdict::PlayerWins},   {21, false, 21, true, Verdict::DealerWins},
        {21, true, 21, true, Verdict::Push},          {21, true, 12, false, Verdict::PlayerWins},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cm::bj::Settle(c.player, c.pNat, c.dealer, c.dNat), c.want) << c.player << " v " << c.dealer;
}

TEST(BlackjackAdvice, ObviousPositionsAndTheirValues) {
    // Behind a dealer who has stopped, standing loses for sure.
    auto behind = cm::bj::Advise({10, 10}, {10, 6});
    EXPECT_DOUBLE_EQ(behind.stand, -1);
    EXPECT_TRUE(behind.Hit());
    // Ahead of a dealer standing on 19: a sure win.
    auto ahead = cm::bj::Advise({10, 9}, {10, 10});
    EXPECT_DOUBLE_EQ(ahead.stand, 1);
    EXPECT_FALSE(ahead.Hit());
    // Hard 5 can never bust on one card.
    EXPECT_TRUE(cm::bj::Advise({10, 7}, {2, 3}).Hit());
}

TEST(BlackjackEdge, ASimulationOfTheRoundAgreesWithTheExactValue) {
    const auto exact = cm::bj::AnalyseBlackjack();
    EXPECT_NEAR(exact.ev, -0.028185, 5e-7);
    const auto sim = cm::bj::SimulateBlackjack(*exact.solver, 2000000, 7, 2);
    EXPECT_EQ(sim.unknownPositions, 0);
    EXPECT_NEAR(sim.mean, exact.ev, 3.3 * sim.stdError);  // 99.9 % of runs
}

}  // namespace
