/*
 * Plays large numbers of deals, spins and generator outputs and tests the counts against the
 * chances they should follow. OverThreads gives a lambda its share of the rounds and an Rng, the
 * lambda fills a tally, tallies are joined with operator+=, and the totals go to the statistical
 * tests beside the exact chances. Cards and prizes come from the shared dealing and wheel helpers,
 * so their behaviour is what gets measured. A field added to a tally must also be added to its
 * operator+=, or its counts go missing.
 */
#include "casinomath/Fairness.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "casinomath/BlackjackDeck.h"
#include "casinomath/Cards.h"
#include "casinomath/Deal.h"
#include "casinomath/Wheel.h"

namespace cm::fair {
namespace {

// Repeats are counted over at most this many rounds of a game (their keys are held in memory).
constexpr int64_t kRepeatSample = 4000000;

template <size_t N>
std::vector<double> Counts(const std::array<double, N>& a) {
    return {a.begin(), a.end()};
}

void Add(std::vector<uint64_t>& to, const std::vector<uint64_t>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

template <size_t N, size_t M>
void Add(std::array<std::array<double, M>, N>& to, const std::array<std::array<double, M>, N>& from) {
    for (size_t i = 0; i < N; ++i)
        for (size_t j = 0; j < M; ++j) to[i][j] += from[i][j];
}

// The extra one covers the remainder of the division: 10 rounds on 4 threads give 3 keys a thread,
// enough for the largest share. With 10,000,000 rounds on 8 threads it is 500,001.
int64_t RepeatShare(int64_t rounds, int threads) { return std::min(rounds, kRepeatSample) / std::max(1, threads) + 1; }

// --- blackjack

constexpr int kDealt = 6;
const char* const kPositions[kDealt] = {"dealer 1st", "dealer 2nd", "player 1st", "player 2nd", "5th", "6th"};

// The pair cell is value * 11 + next value, at most 10 * 11 + 10 = 120; cells with a value 0 stay
// empty and have chance 0.
struct BlackjackTally {
    std::array<std::array<double, 11>, kDealt> value{};      // [position][card value 1 ... 10]
    std::array<std::array<double, 121>, kDealt - 1> pair{};  // [position][value * 11 + next value]
    std::vector<uint64_t> firstSix;
    BlackjackTally& operator+=(const BlackjackTally& o) {
        Add(value, o.value), Add(pair, o.pair), Add(firstSix, o.firstSix);
        return *this;
    }
};

constexpr double CardsOfValue(int v) { return v == 10 ? 16 : v >= 1 ? 4 : 0; }

}  // namespace

void TableShuffle(std::vector<int>& pile, Rng& rng) {
    cm::Shuffle(pile, [&rng](uint32_t n) { return rng.Below(n); });
}

// The shuffle comes in as a parameter, so the same tests can be run on another way of mixing the
// pile. It gets a freshly ordered pile for each round, and the six cards are then popped from the
// end as at the table.
std::vector<TestResult> BlackjackTests(int64_t rounds, uint64_t seed, int threads, PileShuffle shuffle) {
    const int64_t keep = RepeatShare(rounds, threads);
    const auto all = OverThreads<BlackjackTally>(rounds, seed, threads, [&](int64_t share, Rng& rng) {
        BlackjackTally t;
        bj::TablePile pile;
        for (int64_t h = 0; h < share; ++h) {
            pile.Refill();
            shuffle(pile.cards, rng);
            uint64_t key = 0;
            int previous = 0;
            for (int k = 0; k < kDealt; ++k) {
                const int card = pile.Pop();
                const int v = bj::ValueOf(card);
                ++t.value[static_cast<size_t>(k)][static_cast<size_t>(v)];
                if (k > 0) ++t.pair[static_cast<size_t>(k - 1)][static_cast<size_t>(previous * 11 + v)];
                previous = v;
                // The cards are read as digits in base 52, so two rounds share a key exactly when
                // the same six cards came in the same order; 52^6 is far below the 64-bit limit.
                key = key * 52 + static_cast<uint64_t>(card);
            }
            if (h < keep) t.firstSix.push_back(key);
        }
        return t;
    });
    std::vector<TestResult> out;
    std::vector<double> chance(11), pairChance(121);
    for (int v = 1; v <= 10; ++v) {
        chance[static_cast<size_t>(v)] = CardsOfValue(v) / 52;
        // The second card comes from 51, with one fewer of its value if the first matched: ten
        // then ten is 16 * 15 / 2652, ace then ten 4 * 16 / 2652.
        for (int w = 1; w <= 10; ++w)
            pairChance[static_cast<size_t>(v * 11 + w)] = CardsOfValue(v) * (CardsOfValue(w) - (v == w)) / (52.0 * 51);
    }
    for (int k = 0; k < kDealt; ++k)
        out.push_back(
            ChiSquare(std::string(kPositions[k]) + " card: value", Counts(all.value[static_cast<size_t>(k)]), chance));
    for (int k = 0; k + 1 < kDealt; ++k)
        out.push_back(ChiSquare(std::string(kPositions[k]) + " and " + kPositions[k + 1] + " cards: values together",
                                Counts(all.pair[static_cast<size_t>(k)]), pairChance));
    // Ordered deals of six cards number 14,658,134,400, so 4,000,000 fair rounds hold about 546
    // equal pairs by chance; some repeats are expected.
    out.push_back(RepeatTest("first six cards: repeats", all.firstSix, 52.0 * 51 * 50 * 49 * 48 * 47));
    return out;
}

namespace {

// --- video poker

struct PokerTally {
    std::array<std::array<double, 52>, 5> dealt{}, drawn{};  // [slot][card]; drawn: hands with random holds
    std::array<std::array<double, 47>, 5> unseen{};          // [slot][replacement among the unseen]: holds by the cards
    std::vector<uint64_t> firstFive;
    PokerTally& operator+=(const PokerTally& o) {
        Add(dealt, o.dealt), Add(drawn, o.drawn), Add(unseen, o.unseen), Add(firstFive, o.firstFive);
        return *this;
    }
};

// A player's hold that follows the cards: every card that pairs another, or failing that the jacks or better.
unsigned HoldByTheCards(const std::array<int, 5>& hand) {
    unsigned pairs = 0, high = 0;
    for (size_t i = 0; i < 5; ++i) {
        for (size_t j = 0; j < 5; ++j)
            if (i != j && RankOf(hand[i]) == RankOf(hand[j])) pairs |= 1u << i;
        // Rank 0 is the two, so 9 is the jack. With two kings and a jack just the kings are kept,
        // and a hand with neither pair nor high card holds nothing.
        if (RankOf(hand[i]) >= 9) high |= 1u << i;
    }
    return pairs ? pairs : high;
}

}  // namespace

std::vector<TestResult> VideoPokerTests(int64_t hands, uint64_t seed, int threads) {
    const int64_t keep = RepeatShare(hands, threads);
    const auto all = OverThreads<PokerTally>(hands, seed, threads, [&](int64_t share, Rng& rng) {
        PokerTally t;
        auto below = [&rng](uint32_t n) { return rng.Below(n); };
        std::vector<int> deck;
        for (int64_t h = 0; h < share; ++h) {
            deck.resize(52);
            for (int c = 0; c < 52; ++c) deck[static_cast<size_t>(c)] = c;
            std::array<int, 5> hand{};
            uint64_t key = 0;
            for (size_t k = 0; k < 5; ++k) {
                hand[k] = TakeAtRandom(deck, below);
                ++t.dealt[k][static_cast<size_t>(hand[k])];
                key = key * 52 + static_cast<uint64_t>(hand[k]);
            }
            if (h < keep) t.firstFive.push_back(key);
            // Every other hand the player holds by the cards, the others a hold drawn apart from them.
            const bool byCards = (h & 1) == 0;
            // A random hold is independent of the cards, so the final card of each slot stays even
            // over all 52. A hold chosen by the cards would skew that count towards pairs and high
            // cards, so for those hands the replacements alone are counted, among the 47 cards not
            // dealt.
            const unsigned mask = byCards ? HoldByTheCards(hand) : rng.Below(32);
            for (size_t k = 0; k < 5; ++k) {
                if (!(mask & (1u << k))) {
                    const int card = TakeAtRandom(deck, below);
                    if (byCards) {
                        int index = card;  // among the cards not dealt, in deck order
                        // Each dealt card below the drawn one shifts its place down by one: with
                        // 3, 10, 20, 30 and 40 dealt, card 25 gets index 22. Discards count as
                        // dealt too, so the index runs from 0 to 46.
                        for (int d : hand) index -= d < card;
                        ++t.unseen[k][static_cast<size_t>(index)];
                    } else {
                        ++t.drawn[k][static_cast<size_t>(card)];
                    }
                } else if (!byCards) {
                    ++t.drawn[k][static_cast<size_t>(hand[k])];
                }
            }
        }
        return t;
    });
    std::vector<TestResult> out;
    const std::vector<double> of52(52, 1.0 / 52), of47(47, 1.0 / 47);
    for (size_t k = 0; k < 5; ++k)
        out.push_back(ChiSquare("deal, slot " + std::to_string(k + 1) + ": card", Counts(all.dealt[k]), of52));
    for (size_t k = 0; k < 5; ++k)
        out.push_back(
            ChiSquare("draw, slot " + std::to_string(k + 1) + ": card (random holds)", Counts(all.drawn[k]), of52));
    for (size_t k = 0; k < 5; ++k)
        out.push_back(
            ChiSquare("draw, slot " + std::to_string(k + 1) + ": replacement among the 47 unseen (holds by the cards)",
                      Counts(all.unseen[k]), of47));
    out.push_back(RepeatTest("first five cards: repeats", all.firstFive, 52.0 * 51 * 50 * 49 * 48));
    return out;
}

namespace {

struct WheelTally {
    std::vector<double> prizes;
    WheelTally& operator+=(const WheelTally& o) {
        prizes.resize(std::max(prizes.size(), o.prizes.size()));
        for (size_t i = 0; i < o.prizes.size(); ++i) prizes[i] += o.prizes[i];
        return *this;
    }
};

}  // namespace

std::vector<TestResult> WheelTests(const std::vector<float>& weights, int64_t spins, uint64_t seed, int threads) {
    const auto all = OverThreads<WheelTally>(spins, seed, threads, [&](int64_t share, Rng& rng) {
        WheelTally t;
        t.prizes.assign(weights.size(), 0);
        for (int64_t s = 0; s < share; ++s) {
            const int prize = PickPrize(weights, rng.Unit());
            if (prize >= 0) ++t.prizes[static_cast<size_t>(prize)];
        }
        return t;
    });
    // Weights of zero or less get chance 0: 1, 3 and -2 give 0.25, 0.75 and 0. With no positive
    // weight the test on the total avoids a division by zero.
    double total = 0;
    for (float w : weights) total += w > 0 ? w : 0;
    std::vector<double> chance;
    for (float w : weights) chance.push_back(w > 0 && total > 0 ? w / total : 0);
    return {ChiSquare("prize against its weight", all.prizes, chance)};
}

namespace {

struct GeneratorTally {
    std::array<double, 256> bytes{};
    std::vector<StreamSums> streams;
    std::vector<uint64_t> outputs;
    GeneratorTally& operator+=(const GeneratorTally& o) {
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] += o.bytes[i];
        // Streams are appended, not summed, because runs and lag products belong to one unbroken
        // sequence.
        streams.insert(streams.end(), o.streams.begin(), o.streams.end());
        Add(outputs, o.outputs);
        return *this;
    }
};

}  // namespace

std::vector<TestResult> GeneratorTests(int64_t outputs, uint64_t seed, int threads) {
    const int64_t keep = RepeatShare(outputs, threads);
    const auto all = OverThreads<GeneratorTally>(outputs, seed, threads, [&](int64_t share, Rng& rng) {
        GeneratorTally t;
        StreamSums st;
        double first = 0, last = 0;
        int previousBit = -1;
        for (int64_t i = 0; i < share; ++i) {
            const uint64_t x = rng.Next();
            for (int b = 0; b < 8; ++b) ++t.bytes[(x >> (8 * b)) & 0xFF];
            const int bit = static_cast<int>(x >> 63);
            (bit ? st.ones : st.zeros)++;
            // previousBit starts at -1, so the first bit opens a run: 1, 1, 0, 1 counts 3.
            st.runs += bit != previousBit;
            previousBit = bit;
            // The top 53 bits scaled by 2^-53 fit a double exactly and give a value in [0, 1).
            const double u = static_cast<double>(x >> 11) * 0x1p-53;
            st.sum += u, st.squares += u * u;
            if (i == 0)
                first = u;
            else
                st.lagProducts += last * u;
            last = u;
            if (i < keep) t.outputs.push_back(x);
        }
        st.n = share;
        // The last output is paired with the first, closing the circle, so n outputs give n
        // products.
        st.lagProducts += last * first;
        t.streams.push_back(st);
        return t;
    });
    return {ChiSquare("bytes of the output", Counts(all.bytes), std::vector<double>(256, 1.0 / 256)),
            RunsTest("runs of the top bit", all.streams), SerialCorrelation("serial correlation, lag 1", all.streams),
            RepeatTest("outputs of every stream: repeats", all.outputs, 0x1p64)};
}

}  // namespace cm::fair
