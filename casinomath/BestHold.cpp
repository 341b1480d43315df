/*
 * Turns a dealt hand and a hold mask into counts of final hands per class, then into an expected
 * win. EvaluateHold first counts the draws by rank alone through RankDraws, blind to suits, and
 * then moves the one-suit draws from their plain class to their flush class. AnalyseHolds runs it
 * for the 32 masks and PickBest chooses among them. EvaluateHoldByDealing reaches its counts by
 * ranking each final hand, sharing none of the rank counting.
 */
#include "casinomath/BestHold.h"

#include <algorithm>
#include <cmath>

#include "casinomath/Cards.h"
#include "casinomath/Combinatorics.h"

namespace cm {
namespace {

// What the ranks decided so far add up to.
struct Shape {
    int pairs = 0, trips = 0, quads = 0;
    bool highPair = false;
    unsigned mask = 0;

    void Add(int rank, int count) {
        if (count == 0) return;
        mask |= 1u << rank;
        if (count == 2) {
            ++pairs;
            highPair |= rank >= 9;  // jack or better
        }
        trips += count == 3;
        quads += count == 4;
    }
    // Valid only when the two shapes cover different ranks, as the counts are simply added.
    Shape operator+(const Shape& o) const {
        return {pairs + o.pairs, trips + o.trips, quads + o.quads, highPair || o.highPair, mask | o.mask};
    }
    // Class of the final hand, a flush left out.
    HandClass Class() const {
        // The order matters: a full house has both trips and a pair, so trips are tested before
        // pairs. With none of them the mask holds five different ranks.
        if (quads) return HandClass::FourOfAKind;
        if (trips) return pairs ? HandClass::FullHouse : HandClass::ThreeOfAKind;
        if (pairs == 2) return HandClass::TwoPair;
        if (pairs == 1) return highPair ? HandClass::JacksOrBetter : HandClass::Nothing;
        return RankDistinct(mask, false);
    }
};

// Walks the rank multisets the draw can bring, rank by rank, each weighted by the ways to pick its cards.
struct RankDraws {
    int held[kRanks];            // held cards of each rank
    int left[kRanks];            // cards of each rank still in the deck
    Shape heldFrom[kRanks + 1];  // the held cards of ranks r ... 12 alone
    double* outcomes;

    // Goes up the ranks, with shape covering those below rank and ways counting the card choices
    // so far. A branch that runs out of ranks with need left adds nothing. Holding two aces, the
    // draws to four aces are 1 way for the aces times 45 other cards.
    void Draw(int rank, int need, int64_t ways, Shape shape) {
        for (; rank < kRanks; ++rank) {
            const int most = std::min(need, left[rank]);
            for (int k = 1; k <= most; ++k) {
                Shape next = shape;
                next.Add(rank, held[rank] + k);
                const int64_t w = ways * Choose(left[rank], k);
                // The draw is complete, so the higher ranks add just their held cards, ready in
                // heldFrom.
                if (k == need)
                    outcomes[static_cast<int>((next + heldFrom[rank + 1]).Class())] += static_cast<double>(w);
                else
                    Draw(rank + 1, need - k, w, next);
            }
            // No card of this rank drawn: its held cards stand as they are.
            shape.Add(rank, held[rank]);
        }
    }
};

}  // namespace

HoldValue EvaluateHold(const std::array<int, 5>& deal, uint8_t mask, const PayTable& pays) {
    HoldValue v;
    v.mask = mask;
    RankDraws draws{};
    draws.outcomes = v.outcomes.data();
    for (int r = 0; r < kRanks; ++r) draws.left[r] = 4;
    unsigned heldRanks = 0, suitRanksDealt[kSuits] = {};
    int held = 0, heldSuit = -1;
    bool oneSuit = true;
    for (int i = 0; i < 5; ++i) {
        const int rank = RankOf(deal[static_cast<size_t>(i)]), suit = SuitOf(deal[static_cast<size_t>(i)]);
        // Discards leave the deck too, so this comes before the hold test.
        --draws.left[rank];
        suitRanksDealt[suit] |= 1u << rank;
        if (!(mask >> i & 1)) continue;
        ++held;
        ++draws.held[rank];
        heldRanks |= 1u << rank;
        if (heldSuit >= 0 && heldSuit != suit) oneSuit = false;
        heldSuit = suit;
    }
    // Runs downwards because each entry builds on the one above; the entry past the last rank
    // stays empty.
    for (int r = kRanks - 1; r >= 0; --r) {
        draws.heldFrom[r] = draws.heldFrom[r + 1];
        draws.heldFrom[r].Add(r, draws.held[r]);
    }
    const int need = 5 - held;
    if (need == 0)
        v.outcomes[static_cast<int>(draws.heldFrom[0].Class())] = 1;
    else
        draws.Draw(0, need, 1, Shape{});

    // The draws that end in one suit were counted above as straights or nothing: move them.
    if (oneSuit) {
        for (int s = 0; s < kSuits; ++s) {
            if (heldSuit >= 0 && s != heldSuit) continue;
            const unsigned free = 0x1FFFu & ~suitRanksDealt[s];
            // Every need-card subset of the free ranks of this suit.
            auto walk = [&](auto&& self, unsigned from, int left, unsigned ranks) -> void {
                if (left == 0) {
                    const unsigned all = heldRanks | ranks;
                    // Five cards of one suit have five different ranks, so each such draw was
                    // counted once under the plain class. Holding four hearts and throwing a club
                    // leaves 9 to move; a five-card hold moves its single outcome.
                    v.outcomes[static_cast<int>(RankDistinct(all, false))] -= 1;
                    v.outcomes[static_cast<int>(RankDistinct(all, true))] += 1;
                    return;
                }
                for (unsigned rest = from; rest; rest &= rest - 1) {
                    const unsigned bit = rest & (~rest + 1);
                    // Keeps only ranks above the one taken, so each subset comes up once.
                    self(self, rest & ~bit & ~(bit - 1), left - 1, ranks | bit);
                }
            };
            walk(walk, free, need, 0);
        }
    }
    double win = 0;
    for (int h = 1; h < kHandClasses; ++h) win += v.outcomes[static_cast<size_t>(h)] * pays.pay[static_cast<size_t>(h)];
    // Drawing two cards from 47 makes 1081 equally likely draws.
    v.ev = win / static_cast<double>(Choose(kDeckSize - 5, need));
    return v;
}

HoldValue EvaluateHoldByDealing(const std::array<int, 5>& deal, uint8_t mask, const PayTable& pays) {
    HoldValue v;
    v.mask = mask;
    int hand[5], held = 0, deck[kDeckSize], left = 0;
    bool dealt[kDeckSize] = {};
    for (int i = 0; i < 5; ++i) {
        dealt[deal[static_cast<size_t>(i)]] = true;
        if (mask >> i & 1) hand[held++] = deal[static_cast<size_t>(i)];
    }
    for (int c = 0; c < kDeckSize; ++c)
        if (!dealt[c]) deck[left++] = c;
    // Fills hand from n on with deck cards in rising order, so no draw is dealt twice.
    auto draw = [&](auto&& self, int from, int n) -> void {
        if (n == 5) {
            v.outcomes[static_cast<size_t>(RankHand(hand[0], hand[1], hand[2], hand[3], hand[4]))] += 1;
            return;
        }
        for (int i = from; i < left; ++i) {
            hand[n] = deck[i];
            self(self, i + 1, n + 1);
        }
    };
    draw(draw, 0, held);
    double win = 0;
    for (int h = 1; h < kHandClasses; ++h) win += v.outcomes[static_cast<size_t>(h)] * pays.pay[static_cast<size_t>(h)];
    v.ev = win / static_cast<double>(Choose(kDeckSize - 5, 5 - held));
    return v;
}

// Starts from mask 0; among equals with as many held cards the lower mask stays. A slot not yet
// evaluated competes with its default value of 0.
uint8_t PickBest(const std::array<HoldValue, 32>& holds) {
    uint8_t best = 0;
    for (unsigned m = 1; m < 32; ++m) {
        const double a = holds[m].ev, b = holds[best].ev;
        // Values that differ only by rounding count as equal.
        if (a > b + 1e-12 || (std::fabs(a - b) <= 1e-12 && __builtin_popcount(m) < __builtin_popcount(best)))
            best = static_cast<uint8_t>(m);
    }
    return best;
}

HoldAnalysis AnalyseHolds(const std::array<int, 5>& deal, const PayTable& pays) {
    HoldAnalysis a;
    for (unsigned m = 0; m < 32; ++m) a.holds[m] = EvaluateHold(deal, static_cast<uint8_t>(m), pays);
    a.best = PickBest(a.holds);
    return a;
}

}  // namespace cm
