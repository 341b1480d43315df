/*
 * Finds the exact expected win of hitting and of standing by trying each value the deck can still
 * give, weighted by its share of the cards left. Memo::Solve recurses over the player's cards,
 * asks DealerPlay for the stand value and stores the result under the cards on the table.
 * AnalyseBlackjack runs it over all opening deals and so fills the memo; SimulateBlackjack just
 * looks decisions up, so the analysis has to come first. A search changes one Deck in place, so a
 * Take needs its Put before the next value is tried.
 */
#include "casinomath/BlackjackAnalysis.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <unordered_map>

#include "casinomath/BlackjackDeck.h"
#include "casinomath/BlackjackRules.h"
#include "casinomath/Rng.h"

namespace cm::bj {
namespace {

// Nine values of four cards and sixteen tens make 52. `total` must follow the counts, since it is
// the divisor of the draw chances.
struct Deck {
    int count[11] = {0, 4, 4, 4, 4, 4, 4, 4, 4, 4, 16};  // by value; [0] unused
    int total = 52;
    void Take(int v) { --count[v], --total; }
    void Put(int v) { ++count[v], ++total; }
};

Total Sum(const std::vector<int>& cards) {
    Total t;
    for (int v : cards) t = AddCard(t, v);
    return t;
}

// The player's expected win once standing on `player`: the dealer draws until the round is settled.
double DealerPlay(Deck& deck, Total dealer, int dealerCards, int player, bool playerNatural) {
    const Verdict v = Settle(player, playerNatural, dealer.value, dealerCards == 2 && dealer.value == 21);
    // The recursion ends here: against a player on 16 a dealer on 16 draws again, while a dealer
    // on 17 has already won.
    if (v != Verdict::DealerDraws) return Payout(v);
    double ev = 0;
    const double n = deck.total;
    for (int c = 1; c <= 10; ++c) {
        if (!deck.count[c]) continue;
        const double p = deck.count[c] / n;
        deck.Take(c);
        ev += p * DealerPlay(deck, AddCard(dealer, c), dealerCards + 1, player, playerNatural);
        deck.Put(c);
    }
    return ev;
}

// Positions: the dealer's pair and the player's cards as counts per value, four bits each.
uint64_t Key(int dealerA, int dealerB, const int* playerCount) {
    // The dealer's cards are put in order so that 10 and 6 share an entry with 6 and 10: 6 * 11 +
    // 10 = 76. The player's counts fill bits 0 to 39, clear of the pair at bit 44, and none passes
    // 4, so four bits hold it. The order of the draws is left out because it changes neither the
    // total nor the deck.
    uint64_t key = static_cast<uint64_t>(std::min(dealerA, dealerB) * 11 + std::max(dealerA, dealerB)) << 44;
    for (int v = 1; v <= 10; ++v) key |= static_cast<uint64_t>(playerCount[v]) << (4 * (v - 1));
    return key;
}

}  // namespace

struct Solver::Memo {
    std::unordered_map<uint64_t, Choice> positions;

    // Deck and counts describe the position; the player's total is at most 21.
    Choice Solve(Deck& deck, int dA, int dB, int* playerCount, Total player, int playerCards) {
        const uint64_t key = Key(dA, dB, playerCount);
        if (auto it = positions.find(key); it != positions.end()) return it->second;
        Choice c;
        const Total dealer = AddCard(AddCard({}, dA), dB);
        c.stand = DealerPlay(deck, dealer, 2, player.value, playerCards == 2 && player.value == 21);
        const double n = deck.total;
        for (int v = 1; v <= 10; ++v) {
            if (!deck.count[v]) continue;
            const double p = deck.count[v] / n;
            const Total next = AddCard(player, v);
            // A bust costs the whole coin and is not searched further, which keeps the total
            // handed to Solve at 21 or less. With two tens against a ten and a six, 44 of the 48
            // cards left bust, so they take 44/48 off hit and just the four aces play on.
            if (next.value > 21) {
                c.hit -= p;
                continue;
            }
            deck.Take(v);
            ++playerCount[v];
            c.hit += p * Solve(deck, dA, dB, playerCount, next, playerCards + 1).Best();
            --playerCount[v];
            deck.Put(v);
        }
        // Stored after the loop, when deck and playerCount are back as they came in.
        positions.emplace(key, c);
        return c;
    }

    const Choice* Find(int dA, int dB, const int* playerCount) const {
        auto it = positions.find(Key(dA, dB, playerCount));
        return it == positions.end() ? nullptr : &it->second;
    }
};

// Constructor and destructor stand here because unique_ptr needs the full Memo to delete it, and
// the header merely declares it.
Solver::Solver() : memo_(std::make_unique<Memo>()) {}
Solver::~Solver() = default;

Choice Solver::Decide(const std::vector<int>& dealer, const std::vector<int>& player) {
    Deck deck;
    int counts[11] = {};
    for (int v : dealer) deck.Take(v);
    for (int v : player) deck.Take(v), ++counts[v];
    return memo_->Solve(deck, dealer[0], dealer[1], counts, Sum(player), static_cast<int>(player.size()));
}

Choice Advise(const std::vector<int>& dealer, const std::vector<int>& player) {
    Solver solver;
    return solver.Decide(dealer, player);
}

namespace {
int PlayerRow(Total t) { return t.soft ? 18 + (t.value - 12) : t.value - 4; }
// A dealer's ten and six make hard 16, column 12; an ace and a seven make soft 18, column 23. Two
// cards cannot make hard 21, so soft totals start one place earlier here than in the player's
// rows.
int DealerColumn(Total t) { return t.soft ? 17 + (t.value - 12) : t.value - 4; }
}  // namespace

std::string PlayerRowLabel(int row) {
    return row < 18 ? "hard " + std::to_string(row + 4) : "soft " + std::to_string(row - 18 + 12);
}
std::string DealerColumnLabel(int column) {
    return column < 17 ? "hard " + std::to_string(column + 4) : "soft " + std::to_string(column - 17 + 12);
}

BlackjackReport AnalyseBlackjack() {
    BlackjackReport report;
    report.solver = std::make_shared<Solver>();
    Solver::Memo& memo = *report.solver->memo_;
    Deck deck;
    // The table deals dealer, dealer, player, player.
    for (int a = 1; a <= 10; ++a) {
        const double pa = static_cast<double>(deck.count[a]) / deck.total;
        deck.Take(a);
        for (int b = 1; b <= 10; ++b) {
            if (!deck.count[b]) continue;
            // The chance uses the deck after the earlier cards have left it: ten then ten is 16/52
            // * 15/51.
            const double pb = pa * deck.count[b] / deck.total;
            deck.Take(b);
            for (int c = 1; c <= 10; ++c) {
                if (!deck.count[c]) continue;
                const double pc = pb * deck.count[c] / deck.total;
                deck.Take(c);
                for (int d = 1; d <= 10; ++d) {
                    if (!deck.count[d]) continue;
                    const double p = pc * deck.count[d] / deck.total;
                    deck.Take(d);
                    int counts[11] = {};
                    ++counts[c], ++counts[d];
                    const Total player = AddCard(AddCard({}, c), d);
                    const Choice choice = memo.Solve(deck, a, b, counts, player, 2);
                    report.ev += p * choice.Best();
                    auto& cell = report.firstDecision[static_cast<size_t>(PlayerRow(player))]
                                                     [static_cast<size_t>(DealerColumn(AddCard(AddCard({}, a), b)))];
                    // A weighted sum, not an average: divide by weight to compare cells.
                    cell.hitMinusStand += p * (choice.hit - choice.stand);
                    cell.weight += p;
                    deck.Put(d);
                }
                deck.Put(c);
            }
            deck.Put(b);
        }
        deck.Put(a);
    }
    return report;
}

namespace {

struct Tally {
    int64_t hands = 0;
    double sum = 0, square = 0;
    int64_t unknown = 0;  // positions the solver had not met (none after a full analysis)
};

Tally Play(const Solver::Memo& memo, int64_t hands, uint64_t seed) {
    Rng rng(seed);
    auto below = [&rng](uint32_t n) { return rng.Below(n); };
    Tally t;
    TablePile pile;
    for (int64_t h = 0; h < hands; ++h) {
        pile.Refill();
        pile.Shuffle(below);
        auto deal = [&pile] { return ValueOf(pile.Pop()); };
        const int dA = deal(), dB = deal();
        int counts[11] = {};
        Total player;
        int cards = 0;
        for (int i = 0; i < 2; ++i) {
            const int v = deal();
            ++counts[v], ++cards;
            player = AddCard(player, v);
        }
        int result = 0;
        for (;;) {
            const Choice* c = memo.Find(dA, dB, counts);
            // A position missing from the memo is counted and played as a stand.
            if (!c) ++t.unknown;
            if (!c || !c->Hit()) break;
            const int v = deal();
            ++counts[v], ++cards;
            player = AddCard(player, v);
            if (player.value > 21) break;
        }
        if (player.value > 21) {
            result = -1;
        } else {
            Total dealer = AddCard(AddCard({}, dA), dB);
            int dealerCards = 2;
            for (;;) {
                const Verdict v = Settle(player.value, cards == 2 && player.value == 21, dealer.value,
                                         dealerCards == 2 && dealer.value == 21);
                if (v != Verdict::DealerDraws) {
                    result = Payout(v);
                    break;
                }
                dealer = AddCard(dealer, deal());
                ++dealerCards;
            }
        }
        t.sum += result;
        t.square += result * result;
        ++t.hands;
    }
    return t;
}

}  // namespace

SimulationResult SimulateBlackjack(Solver& solver, int64_t hands, uint64_t seed, int threads) {
    threads = std::max(1, threads);
    std::vector<Tally> tallies(static_cast<size_t>(threads));
    std::vector<std::thread> pool;
    const Solver::Memo& memo = *solver.memo_;
    for (int i = 0; i < threads; ++i) {
        // The first hands % threads workers take one hand more: 10 hands on 4 threads go 3, 3, 2,
        // 2.
        const int64_t share = hands / threads + (i < hands % threads ? 1 : 0);
        // i and share are copied because the loop moves on while the thread runs. Each worker
        // writes its own tally, and the join comes before the tallies are read, so they need no
        // lock.
        pool.emplace_back([&, i, share] { tallies[static_cast<size_t>(i)] = Play(memo, share, StreamSeed(seed, i)); });
    }
    for (auto& th : pool) th.join();
    Tally all;
    for (const auto& t : tallies)
        all.hands += t.hands, all.sum += t.sum, all.square += t.square, all.unknown += t.unknown;
    SimulationResult r;
    r.hands = all.hands;
    r.unknownPositions = all.unknown;
    if (all.hands == 0) return r;
    r.mean = all.sum / static_cast<double>(all.hands);
    // Mean of the squares less the square of the mean; rounding can push it just under zero, hence
    // the clamp before the root.
    const double var = all.square / static_cast<double>(all.hands) - r.mean * r.mean;
    r.stdError = std::sqrt(std::max(0.0, var) / static_cast<double>(all.hands));
    return r;
}

}  // namespace cm::bj
