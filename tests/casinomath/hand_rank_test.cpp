// The table evaluator against the game's previous counting ranking, over every hand of a deck.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "casinomath/Cards.h"
#include "casinomath/HandRank.h"
#include "poker/HandEvaluator.h"

namespace {

using q::RewardRule;

// The ranking the game shipped before the table evaluator, kept as the reference for its scoring.
RewardRule CountingRank(const std::array<int, 5>& ranks, const std::array<char, 5>& suits) {
    // Indexed by rank itself, 2 to 14 with the ace at 14.
    int count[15] = {};
    int lo = 15, hi = 0;
    for (int r : ranks) {
        ++count[r];
        lo = std::min(lo, r);
        hi = std::max(hi, r);
    }
    int distinct = 0;
    for (int r = 0; r <= 14; ++r) distinct += count[r] > 0;
    bool oneSuit = suits[1] == suits[0] && suits[2] == suits[0] && suits[3] == suits[0] && suits[4] == suits[0];
    // Counts at the two ends settle most hands: whatever they leave out of five lies between them.
    const int cMin = count[lo], cMax = count[hi];
    // Five different ranks spanning four make a run. An ace-low run spans 14 - 2 = 12, so it is
    // recognised by its four low cards instead.
    const bool run = distinct == 5 && (hi - lo == 4 || (hi == 14 && count[2] && count[3] && count[4] && count[5]));
    // Must come before the straight flush, which this hand also satisfies.
    if (oneSuit && hi == 14 && lo == 10) return RewardRule::RF;
    if (oneSuit && run) return RewardRule::SF;
    // Four of a kind leaves room for one other rank, so the four are at one of the ends.
    if (cMin == 4 || cMax == 4) return RewardRule::FOK;
    if ((cMin == 3 && cMax == 2) || (cMin == 2 && cMax == 3)) return RewardRule::FH;
    if (oneSuit) return RewardRule::F;
    if (run) return RewardRule::S;
    const int cMid = 5 - cMin - cMax;
    if (cMid == 0) return RewardRule::NONE;
    // Three cards between the ends may be a triple, as in 2 7 7 7 K; a pair or three single cards
    // there fall through.
    if (cMid == 3) {
        for (int r = lo + 1; r < hi; ++r)
            if (count[r] == 3) return RewardRule::TOK;
    }
    // Three ranks split 2-2-1 or 3-1-1. Two pairs always put one at an end, while a triple at an
    // end leaves a single at the other: 2 2 7 7 K against 2 2 2 7 K.
    if (distinct == 3) return cMin == 2 || cMax == 2 ? RewardRule::TP : RewardRule::TOK;
    // Four ranks mean exactly one pair, which pays from jacks up; a pair of tens gives NONE.
    if (distinct == 4) {
        for (int r = 11; r <= 14; ++r)
            if (count[r] == 2) return RewardRule::JOB;
    }
    return RewardRule::NONE;
}

TEST(TableEvaluator, ScoresEveryHandOfTheDeckAsTheCountingRankingDid) {
    const char suitLetter[] = {'s', 'c', 'd', 'h'};
    long hands = 0, differ = 0, paying = 0;
    int c[5];
    for (c[0] = 0; c[0] < 52; ++c[0])
        for (c[1] = c[0] + 1; c[1] < 52; ++c[1])
            for (c[2] = c[1] + 1; c[2] < 52; ++c[2])
                for (c[3] = c[2] + 1; c[3] < 52; ++c[3])
                    for (c[4] = c[3] + 1; c[4] < 52; ++c[4]) {
                        std::array<int, 5> ranks{};
                        std::array<char, 5> suits{};
                        for (int i = 0; i < 5; ++i) {
                            // Cards number their ranks from 0 for the deuce to 12 for the ace; the
                            // game's ranks start at 2.
                            ranks[i] = cm::RankOf(c[i]) + 2;
                            suits[i] = suitLetter[cm::SuitOf(c[i])];
                        }
                        const RewardRule want = CountingRank(ranks, suits);
                        // The plain cast holds only while both enumerations give the same number
                        // to the same hand.
                        const auto table = static_cast<RewardRule>(cm::RankHand(c[0], c[1], c[2], c[3], c[4]));
                        const RewardRule game = q::RankHand(ranks, suits);
                        if (table != want || game != want) {
                            // Counts every mismatch but prints only the first four.
                            if (++differ < 5) ADD_FAILURE() << "hand " << c[0] << " " << c[1] << " " << c[2];
                        }
                        paying += want != RewardRule::NONE;
                        ++hands;
                    }
    // Rising indices visit each set of five cards once, in one order: 52 over 5.
    EXPECT_EQ(hands, 2598960);
    EXPECT_EQ(differ, 0);
    // Known counts from royal flush down to a high pair, 536100 together. They guard against all
    // three rankings sharing an error.
    EXPECT_EQ(paying, 4 + 36 + 624 + 3744 + 5108 + 10200 + 54912 + 123552 + 337920);
}

TEST(TableEvaluator, InputsThatAreNoHandOfOneDeckPayNothing) {
    // By suits alone this would be a flush.
    EXPECT_EQ(q::RankHand({14, 14, 13, 12, 11}, {'h', 'h', 'h', 'h', 'h'}), RewardRule::NONE);  // a card twice
    EXPECT_EQ(q::RankHand({1, 2, 3, 4, 5}, {'s', 'c', 'd', 'h', 's'}), RewardRule::NONE);       // no rank 1
    EXPECT_EQ(q::RankHand({10, 11, 12, 13, 14}, {'h', 'h', 'x', 'h', 'h'}), RewardRule::NONE);  // no suit x
}

TEST(Cards, TextFormsReadBackAndBadOnesAreRefused) {
    // Rank 11 is the king and suit 3 is hearts, following the order s, c, d, h.
    EXPECT_EQ(cm::ParseCard("Kh"), cm::MakeCard(11, 3));
    EXPECT_EQ(cm::ParseCard("10c"), cm::MakeCard(8, 1));
    EXPECT_EQ(cm::ParseCard("tc"), cm::MakeCard(8, 1));
    EXPECT_EQ(cm::ParseCard("2S"), cm::MakeCard(0, 0));
    for (const char* bad : {"", "K", "1h", "11h", "Kx", "Khh", "0s"}) EXPECT_FALSE(cm::ParseCard(bad)) << bad;
    for (int c = 0; c < 52; ++c) EXPECT_EQ(cm::ParseCard(cm::CardText(c)), c);
    EXPECT_EQ(cm::RankLabel(cm::MakeCard(8, 3)), "10");
    EXPECT_EQ(cm::RankLabel(cm::MakeCard(11, 0)), "K");
    EXPECT_FALSE(cm::ParseCards("Kh Kh Qh Jh Th"));  // a card twice
    EXPECT_EQ(cm::ParseCards("Kh, Qh Jh Th 3c")->size(), 5u);
}

}  // namespace
