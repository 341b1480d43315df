// Exact video-poker figures: the whole game against published returns, one hand's holds against dealing out
// every draw.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "casinomath/BestHold.h"
#include "casinomath/Cards.h"
#include "casinomath/VideoPokerAnalysis.h"

namespace {

// Checks the video-poker analysis at two scales. Whole pay tables go through AnalyseVideoPoker and
// are held to known returns; single deals go through AnalyseHolds and are held to
// EvaluateHoldByDealing, which plays out every draw. Table and Deal turn short texts into the
// inputs for both.
cm::PayTable Table(const char* text) {
    std::string error;
    auto t = cm::PayTable::Parse(text, error);
    EXPECT_TRUE(t) << error;
    return t.value_or(cm::PayTable{});
}

// The text must name five valid, different cards.
std::array<int, 5> Deal(const char* text) {
    auto cards = cm::ParseCards(text);
    std::array<int, 5> d{};
    std::copy(cards->begin(), cards->end(), d.begin());
    return d;
}

TEST(VideoPokerReturn, MatchesThePublishedReturnsOfKnownPayTables) {
    struct Case {
        const char* table;
        double percent;
    };
    // Jacks or Better, royal 800 a coin: 9/6 and 8/5.
    for (const Case& c : {Case{"800,50,25,9,6,4,3,2,1", 99.5439}, Case{"800,50,25,8,5,4,3,2,1", 97.2984}}) {
        const auto r = cm::AnalyseVideoPoker(Table(c.table));
        // Half a unit of the fourth decimal, the precision of the expected figure.
        EXPECT_NEAR(r.returnRate * 100, c.percent, 0.00005) << c.table;
        // Deals that differ only by exchanging suits are analysed once; their weights must still
        // add up to every deal.
        EXPECT_EQ(r.dealClasses, 134459);
        EXPECT_EQ(r.deals, 2598960);
        double total = 0;
        // Losing hands are included, so the chances add up to one.
        for (double p : r.finalHand) total += p;
        EXPECT_NEAR(total, 1.0, 1e-12);
        if (c.percent > 99) {
            // One royal in about 40391 hands under best play, checked for the 9/6 table only.
            EXPECT_NEAR(1 / r.finalHand[static_cast<size_t>(cm::HandClass::RoyalFlush)], 40391, 1);
            EXPECT_NEAR(r.variance, 19.5147, 0.0001);
        }
    }
}

TEST(PayTables, ReadNineNonNegativeNumbers) {
    std::string error;
    EXPECT_TRUE(cm::PayTable::Parse("800, 50,25,9,6,4,3,2,1", error));
    // Too few, too many, a negative, a letter, an empty field, and no text at all.
    for (const char* bad : {"800,50,25,9,6,4,3,2", "800,50,25,9,6,4,3,2,1,1", "800,50,25,9,6,4,3,2,-1",
                            "800,50,25,9,6,4,3,2,x", "800,,25,9,6,4,3,2,1", ""})
        EXPECT_FALSE(cm::PayTable::Parse(bad, error)) << bad;
}

TEST(BestHold, AgreesWithDealingOutEveryDraw) {
    const cm::PayTable pays = cm::PayTable::NineSix();
    std::vector<std::array<int, 5>> deals = {
        Deal("Kh Qh Jh Th 3c"),  // four to a royal beats the made straight draw
        Deal("Ah 2h 3h 4h 5h"),  // a made straight flush, ace low
        Deal("As 2c 3d 4h 9s"),  // ace-low straight draw
        Deal("2s 2c 2d 9h 9s"),  // full house
        Deal("3s 7c 9d Jh Kc"),  // nothing to speak of
    };
    std::mt19937 rng(12);
    for (int i = 0; i < 8; ++i) {
        std::array<int, 52> deck;
        for (int c = 0; c < 52; ++c) deck[c] = c;
        std::shuffle(deck.begin(), deck.end(), rng);
        // Taken from a shuffled deck, so the five cards always differ.
        deals.push_back({deck[0], deck[1], deck[2], deck[3], deck[4]});
    }
    for (const auto& d : deals) {
        const cm::HoldAnalysis fast = cm::AnalyseHolds(d, pays);
        std::array<cm::HoldValue, 32> slow;
        // Each mask is one way to hold: bit i keeps card i, from 0 for drawing five to 31 for
        // standing pat.
        for (unsigned m = 0; m < 32; ++m) {
            slow[m] = cm::EvaluateHoldByDealing(d, static_cast<uint8_t>(m), pays);
            EXPECT_EQ(fast.holds[m].outcomes, slow[m].outcomes) << cm::CardText(d[0]) << " hold " << m;
            EXPECT_DOUBLE_EQ(fast.holds[m].ev, slow[m].ev);
        }
        EXPECT_EQ(fast.best, cm::PickBest(slow));
    }
    const auto royalDraw = cm::AnalyseHolds(Deal("Kh Qh Jh Th 3c"), pays);
    // Bits 0 to 3 keep the four hearts and the 3c goes. Of 47 draws one pays 800, one 50, seven 6,
    // six 4 and nine 1: 925 / 47 = 19.680851.
    EXPECT_EQ(royalDraw.best, 0b01111);
    EXPECT_NEAR(royalDraw.Best().ev, 19.680851, 5e-7);
    EXPECT_EQ(cm::AnalyseHolds(Deal("Ah 2h 3h 4h 5h"), pays).best, 0b11111);
}

}  // namespace
