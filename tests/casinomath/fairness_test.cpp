// The fairness suite's arithmetic and its power: tail probabilities against known values, the tests against
// faulty dealing (the shuffle that draws over the whole pile), and the ties that make the suite's dealing the
// game's own (the engine's generator, the table's deck).
#include "casinomath/Fairness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "blackjack/DeckStandard.h"
#include "casinomath/BlackjackDeck.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/World.h"

namespace {

// All blackjack tests together at the suite's own level (family alpha 0.001, Bonferroni over its tests).
bool AllPass(const std::vector<cm::TestResult>& tests) {
    for (const auto& t : tests)
        if (t.p < 0.001 / static_cast<double>(tests.size())) return false;
    return true;
}

TEST(Fairness, TailProbabilitiesMatchKnownValues) {
    // Critical values of the chi-square tables (given to ten figures).
    const struct {
        double statistic, df, p;
    } table[] = {{3.841458820694124, 1, 0.05}, {18.307038053275146, 10, 0.05}, {27.877164871256568, 9, 0.001},
                 {67.50480756, 50, 0.05},      {124.3421134, 100, 0.05},       {6.634896601021214, 1, 0.01}};
    for (const auto& c : table) EXPECT_NEAR(cm::ChiSquareTail(c.statistic, c.df), c.p, c.p * 1e-6) << c.df;
    // Closed forms: Q(1, x) = e^-x, Q(1/2, x) = erfc(sqrt x), and for whole a the Poisson sum, in both tails
    // (series and continued fraction).
    for (double x : {0.01, 0.7, 3.0, 40.0}) {
        EXPECT_NEAR(cm::GammaQ(1, x), std::exp(-x), 1e-14 + 1e-12 * std::exp(-x)) << x;
        EXPECT_NEAR(cm::GammaQ(0.5, x), std::erfc(std::sqrt(x)), 1e-14 + 1e-12 * std::erfc(std::sqrt(x))) << x;
    }
    for (const auto& [a, x] : {std::pair{5, 30.0}, {30, 5.0}, {12, 11.0}, {200, 180.0}}) {
        long double term = 1, sum = 0;  // sum over k < a of x^k / k!
        for (int k = 0; k < a; ++k) sum += term, term *= static_cast<long double>(x) / (k + 1);
        const double q = static_cast<double>(std::exp(static_cast<long double>(-x)) * sum);
        EXPECT_NEAR(cm::GammaQ(a, x), q, 1e-12 * q + 1e-300) << a << " " << x;
        EXPECT_NEAR(cm::GammaP(a, x), 1 - q, 1e-12) << a << " " << x;
    }
    EXPECT_EQ(cm::GammaQ(3, 0), 1);
    EXPECT_TRUE(std::isnan(cm::GammaQ(0, 1)));
    EXPECT_TRUE(std::isnan(cm::GammaP(2, -1)));
    // A count of 40 where 10 were expected is far out; 10 is not.
    EXPECT_LT(cm::PoissonTwoSided(40, 10), 1e-9);
    EXPECT_GT(cm::PoissonTwoSided(10, 10), 0.5);
}

TEST(Fairness, TheTestsCatchFaultyNumbers) {
    // Alternating bits are too many runs; a sequence that halves towards its last value is correlated.
    EXPECT_LT(cm::RunsTest("", {{500, 500, 1000}}).p, 1e-9);
    EXPECT_GT(cm::RunsTest("", {{500, 500, 501}}).p, 0.9);
    std::vector<double> x{0.3};
    cm::Rng rng(5);
    for (int i = 1; i < 10000; ++i) x.push_back((x.back() + static_cast<double>(rng.Next() >> 11) * 0x1p-53) / 2);
    cm::StreamSums st;
    st.n = static_cast<int64_t>(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        st.sum += x[i], st.squares += x[i] * x[i], st.lagProducts += x[i] * x[(i + 1) % x.size()];
    EXPECT_LT(cm::SerialCorrelation("", {st}).p, 1e-9);
    // A generator that comes round again after 1000 outputs.
    std::vector<uint64_t> cycling;
    for (uint64_t i = 0; i < 5000; ++i) cycling.push_back((i % 1000) * 0x9E3779B97F4A7C15ull);
    EXPECT_LT(cm::RepeatTest("", cycling, 0x1p64).p, 1e-9);
    // A chance of 0 that happens.
    EXPECT_EQ(cm::ChiSquare("", {5, 5, 1}, {0.5, 0.5, 0}).p, 0);
}

// The shuffle the table used to run: every position swaps with one drawn over the whole pile.
void OverTheWholePile(std::vector<int>& pile, cm::Rng& rng) {
    const auto n = static_cast<uint32_t>(pile.size());
    for (uint32_t i = 0; i < n; ++i) std::swap(pile[i], pile[rng.Below(n)]);
}

TEST(Fairness, TheTablesShufflePassesAndTheOldOneFails) {
    EXPECT_TRUE(AllPass(cm::fair::BlackjackTests(400000, 3, 2)));
    const auto old = cm::fair::BlackjackTests(400000, 3, 2, OverTheWholePile);
    EXPECT_FALSE(AllPass(old));
    // The player's second card is a ten far more often than 16 in 52.
    EXPECT_LT(old[3].p, 1e-12) << old[3].name;
}

TEST(Fairness, TheSuitesGeneratorIsTheGames) {
    q::Random::Seed(42);
    cm::Rng rng(42);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(q::Random::NextU64(), rng.Next());
        ASSERT_EQ(q::Random::Below(52), rng.Below(52));
        ASSERT_EQ(q::Random::value(), rng.Unit());
    }
}

TEST(Fairness, TheSimulatedPileDealsAsTheTablesDeck) {
    // Same seed, same generator: the table's deck and the simulations' pile deal the same cards.
    q::World::Clear();
    auto* deck = q::GameObject::Create("Deck", nullptr, false)->AddComponent<q::DeckStandard>();
    deck->Initialize();
    const char* suits[] = {"Heart", "Spade", "Diamond", "Club"};
    const char* ranks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    for (uint64_t seed : {1u, 99u}) {
        q::Random::Seed(seed);
        deck->Reset();
        deck->Shuffle();
        cm::Rng rng(seed);
        cm::bj::TablePile pile;
        pile.Refill();
        pile.Shuffle([&rng](uint32_t n) { return rng.Below(n); });
        for (int i = 0; i < 52; ++i) {
            const auto card = deck->Pop();
            const int c = pile.Pop();
            ASSERT_TRUE(card);
            EXPECT_EQ(card->Symbol, suits[c / 13]) << i;
            EXPECT_EQ(card->Text, ranks[c % 13]) << i;
            EXPECT_EQ(card->Pattern == 0 ? 10 : card->Pattern, cm::bj::ValueOf(c)) << i;
        }
    }
    q::World::Clear();
}

}  // namespace
