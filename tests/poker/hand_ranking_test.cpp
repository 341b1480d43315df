// Jacks-or-Better ranking, card names and the table's coin arithmetic.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kit/BetMath.h"
#include "poker/HandEvaluator.h"

namespace q {
namespace {

// "10h 11h 12h 13h 14h" -> ranked hand.
RewardRule Rank(const std::string& hand) {
    // Extraction skips the spaces, and the last character of a word is the suit with the rank
    // before it: "10h" gives 10 and 'h'. The text must name five cards, because a read past the
    // end leaves card unchanged and the last card would be ranked twice.
    std::istringstream in(hand);
    std::array<int, 5> ranks{};
    std::array<char, 5> suits{};
    std::string card;
    for (int i = 0; i < 5; ++i) {
        in >> card;
        ranks[i] = std::stoi(card.substr(0, card.size() - 1));
        suits[i] = card.back();
    }
    return RankHand(ranks, suits);
}

TEST(HandRanking, EveryCategoryAndTheBordersBetweenThem) {
    struct Case {
        const char* hand;
        RewardRule want;
    };
    // Hands of one category move the repeated ranks about, because RankHand gets them unsorted.
    // The odd card of the two pairs is the middle rank in 14 14 5 5 13, the lowest in 2 7 7 9 9
    // and the highest in 2 2 7 7 9.
    const Case cases[] = {
        {"10h 11h 12h 13h 14h", RewardRule::RF},  {"14s 13s 12s 11s 10s", RewardRule::RF},
        {"9c 10c 11c 12c 13c", RewardRule::SF},   {"14s 2s 3s 4s 5s", RewardRule::SF},  // ace low, suited
        {"5d 3d 14d 2d 4d", RewardRule::SF},                                            // any order
        {"9s 9h 9d 9c 2h", RewardRule::FOK},      {"2h 14s 14h 14d 14c", RewardRule::FOK},
        {"12s 12h 12d 4c 4h", RewardRule::FH},    {"4c 12s 4h 12h 12d", RewardRule::FH},
        {"2h 7h 9h 11h 13h", RewardRule::F},      {"14h 2h 3h 4h 6h", RewardRule::F},
        {"10s 11h 12d 13c 14s", RewardRule::S},   {"14c 2d 3h 4s 5c", RewardRule::S},       // ace low
        {"6c 2d 3h 4s 5c", RewardRule::S},        {"12c 13d 14h 2s 3c", RewardRule::NONE},  // no wrap-around
        {"13c 14d 2h 3s 4c", RewardRule::NONE},   {"7s 7h 7d 2c 9h", RewardRule::TOK},      // the three in the middle
        {"2s 2h 2d 7c 9h", RewardRule::TOK},                                                // lowest
        {"2s 9h 14d 14c 14h", RewardRule::TOK},                                             // highest
        {"14s 14h 5d 5c 13h", RewardRule::TP},    {"2s 7h 7d 9c 9h", RewardRule::TP},
        {"2s 2h 7d 7c 9h", RewardRule::TP},       {"11s 11h 2d 5c 8h", RewardRule::JOB},
        {"3s 12h 12d 5c 8h", RewardRule::JOB},    {"2s 5h 8d 13c 13h", RewardRule::JOB},
        {"14s 14h 2d 5c 8h", RewardRule::JOB},    {"10s 10h 2d 5c 8h", RewardRule::NONE},  // tens and below pay nothing
        {"2s 2h 9d 5c 8h", RewardRule::NONE},     {"2s 4h 8d 11c 13h", RewardRule::NONE},
        {"9s 10h 11d 12c 14h", RewardRule::NONE},
    };
    for (const auto& c : cases) EXPECT_EQ(Rank(c.hand), c.want) << c.hand;
}

// Every one of the 2,598,960 hands of a deck falls into the textbook counts of its category.
TEST(HandRanking, AllHandsOfADeckGiveTheTextbookCounts) {
    // Indexing a map creates a missing entry as zero, so a category that is never returned reads
    // as 0 below and fails its count.
    std::map<RewardRule, long> seen;
    const char suitOf[] = {'s', 'c', 'd', 'h'};
    std::array<int, 5> r{};
    std::array<char, 5> s{};
    // Each index starts above the one before it, so a set of five cards is visited once and not in
    // its 120 orders.
    for (int a = 0; a < 52; ++a)
        for (int b = a + 1; b < 52; ++b)
            for (int c = b + 1; c < 52; ++c)
                for (int d = c + 1; d < 52; ++d)
                    for (int e = d + 1; e < 52; ++e) {
                        const int cards[5] = {a, b, c, d, e};
                        for (int i = 0; i < 5; ++i) {
                            // Cards 0 to 51 run through the ranks 2 to 14 suit by suit: 51 gives
                            // 51 % 13 + 2 = 14 and 51 / 13 = 3, the ace of 'h'.
                            r[i] = cards[i] % 13 + 2;
                            s[i] = suitOf[cards[i] / 13];
                        }
                        ++seen[RankHand(r, s)];
                    }
    EXPECT_EQ(seen[RewardRule::RF], 4);
    // Ten top ranks in four suits make 40 straight flushes; the 4 royal ones are counted above.
    // The same 40 are taken off the flushes (5148 - 40) and the straights (10240 - 40).
    EXPECT_EQ(seen[RewardRule::SF], 36);
    EXPECT_EQ(seen[RewardRule::FOK], 624);
    EXPECT_EQ(seen[RewardRule::FH], 3744);
    EXPECT_EQ(seen[RewardRule::F], 5108);
    EXPECT_EQ(seen[RewardRule::S], 10200);
    EXPECT_EQ(seen[RewardRule::TOK], 54912);
    EXPECT_EQ(seen[RewardRule::TP], 123552);
    // Four ranks x 6 suit pairs x 220 choices of three other ranks x 64 suits = 337920. The pairs
    // of twos to tens land in NONE.
    EXPECT_EQ(seen[RewardRule::JOB], 337920);  // pairs of jacks to aces only
    EXPECT_EQ(seen[RewardRule::NONE], 2598960 - 4 - 36 - 624 - 3744 - 5108 - 10200 - 54912 - 123552 - 337920);
}

TEST(HandRanking, PayRowsFollowTheTableFromTheTopHandDown) {
    EXPECT_EQ(PayRow(RewardRule::RF), 0);
    EXPECT_EQ(PayRow(RewardRule::JOB), 8);
    // NONE has no row, so a caller has to test for -1 before using the result as an index into
    // kPayLabels.
    EXPECT_EQ(PayRow(RewardRule::NONE), -1);
    EXPECT_STREQ(kPayLabels[PayRow(RewardRule::SF)], "STRAIGHT FLUSH");
    EXPECT_STREQ(kPayLabels[PayRow(RewardRule::TOK)], "THREE OF A KIND");
    EXPECT_STREQ(kPayLabels[PayRow(RewardRule::TP)], "TWO PAIR");
}

TEST(CardNames, FacesParseAndEverythingElseIsRefused) {
    CardId c;
    ASSERT_TRUE(ParseCardName("14_h", c));
    EXPECT_EQ(c.rank, 14);
    EXPECT_EQ(c.suit, 'h');
    ASSERT_TRUE(ParseCardName("2_s", c));
    EXPECT_EQ(c.rank, 2);
    ASSERT_TRUE(ParseCardName("10_c", c));
    EXPECT_EQ(c.rank, 10);
    // Near misses of the rank_suit form: ranks just outside 2 to 14, an unknown suit, a missing or
    // doubled underscore, a leading zero and trailing characters.
    for (const char* bad : {"back", "1_s", "15_s", "9_x", "9s", "9hh", "09_s", "", "dbzerocard", "10ss", "5__s"})
        EXPECT_FALSE(ParseCardName(bad, c)) << bad;
    // The deck holds 52 distinct faces, each naming itself.
    std::map<std::string, int> seen;
    for (auto& n : AllCardNames()) {
        ASSERT_TRUE(ParseCardName(n, c)) << n;
        EXPECT_EQ(CardName(c), n);
        ++seen[n];
    }
    // Equal names would share one map entry, so a size of 52 proves that no face is listed twice.
    EXPECT_EQ(seen.size(), 52u);
}

TEST(BetMath, TypedNumbersAreReadStrictly) {
    int32_t v = -1;
    EXPECT_TRUE(ParseWholeNumber(" 250 ", v));
    EXPECT_EQ(v, 250);
    EXPECT_TRUE(ParseWholeNumber("2147483647", v));
    EXPECT_EQ(v, INT_MAX);
    // 2147483648 is one more than an int32_t holds: it is refused, neither wrapped nor cut down to
    // the maximum.
    for (const char* bad : {"", "  ", "abc", "12a", "-5", "+5", "3$", "1.5", "2147483648", "99999999999999999999"})
        EXPECT_FALSE(ParseWholeNumber(bad, v)) << bad;
    EXPECT_EQ(ReadBet("garbage"), 1);
}

TEST(BetMath, ClampTestsTheLowerBoundFirst) {
    EXPECT_EQ(ClampBet(0, 500), 1);
    EXPECT_EQ(ClampBet(2, 500), 2);
    EXPECT_EQ(ClampBet(1000, 250), 250);
    EXPECT_EQ(ClampBet(1, 0), 0);  // a balance below 1 wins
    // -3 fails the lower test and becomes 1 without being compared with the balance, whereas the 1
    // above passes it and is then cut to 0.
    EXPECT_EQ(ClampBet(-3, 0), 1);
    // The amount is passed in 64 bits, so one step above INT_MAX is still a larger number when it
    // is clamped.
    EXPECT_EQ(ClampBet(static_cast<int64_t>(INT_MAX) + 1, INT_MAX), INT_MAX);
}

TEST(BetMath, SliderStopsGrowInMagnitudeUpToTheBalance) {
    using V = std::vector<int32_t>;
    EXPECT_EQ(BetSteps(0), V{});
    EXPECT_EQ(BetSteps(1), V{1});
    EXPECT_EQ(BetSteps(5), (V{1, 2, 5}));
    EXPECT_EQ(BetSteps(60), (V{1, 2, 5, 10, 20, 25, 50, 60}));
    EXPECT_EQ(BetSteps(6390).size(), 16u);  // ... 2500, 5000, 6390
    EXPECT_EQ(BetSteps(INT_MAX).back(), INT_MAX);
    // 6390 has 16 stops, so the middle is 0.5 x 15 = 7.5, which rounds to index 8: 200.
    EXPECT_EQ(BetAt(0.5f, 6390), 200);  // the middle of a 6390 balance is 200, not 3195
    EXPECT_EQ(BetAt(-1, 60), 1);
    EXPECT_EQ(BetAt(2, 60), 60);
    EXPECT_EQ(BetAt(0.5f, 0), 0);
    EXPECT_FLOAT_EQ(SliderPosition(60, 60), 1);
    // Sixty coins have 8 stops and so 7 gaps. 10 is stop 3, and 15 lies half a gap further on.
    EXPECT_FLOAT_EQ(SliderPosition(15, 60), (3 + 0.5f) / 7);  // half way from 10 to 20
    EXPECT_FLOAT_EQ(SliderPosition(5, 0), 0);
}

// A stake above a tenth of the balance waits for a second press; one that dealt once deals again.
TEST(BetMath, LargeStakesAreShownBeforeTheyDeal) {
    // The calls share one check and depend on their order, as it remembers the stake it showed
    // last and the one that dealt.
    StakeCheck check;
    EXPECT_FALSE(check.HoldsDeal(639, 6390));  // exactly a tenth
    EXPECT_TRUE(check.HoldsDeal(5155, 6390));
    EXPECT_EQ(check.Line(), "BET 5155 OF 6390 COINS - TAP DEAL AGAIN!");
    EXPECT_FALSE(check.HoldsDeal(5155, 6390));
    EXPECT_FALSE(check.HoldsDeal(5155, 1235));  // the same stake again
    EXPECT_TRUE(check.HoldsDeal(700, 1235));    // a new one is shown again
    EXPECT_TRUE(check.HoldsDeal(800, 1235));    // changed before the second press: shown anew
    EXPECT_FALSE(check.HoldsDeal(800, 1235));
    EXPECT_TRUE(check.HoldsDeal(INT32_MAX, INT32_MAX));  // no overflow
    EXPECT_TRUE(check.HoldsDeal(1, 0));
}

TEST(BetMath, DoubleUpPrizesAndTheirLimit) {
    EXPECT_EQ(DoubleUpPrize(10, 1, false), 20);
    // A colour doubles and a suit quadruples per card: 10 x 2^5 = 320, and 10 x 4^3 = 640 below.
    // Products beyond INT_MAX stop there.
    EXPECT_EQ(DoubleUpPrize(10, 5, false), 320);
    EXPECT_EQ(DoubleUpPrize(10, 1, true), 40);
    EXPECT_EQ(DoubleUpPrize(10, 3, true), 640);
    EXPECT_EQ(DoubleUpPrize(10, 5, true), 10240);
    EXPECT_EQ(DoubleUpPrize(INT_MAX / 2, 5, true), INT_MAX);
    EXPECT_EQ(SaturatingMul(INT_MAX, 800), INT_MAX);
    EXPECT_EQ(Times(INT_MAX, 4), std::to_string(INT_MAX));
}

}  // namespace
}  // namespace q
