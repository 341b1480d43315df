#pragma once
// Exact play of the game's blackjack round from a fresh 52-card deck, both dealer cards in view: the
// expected value of hitting and of standing for any cards on the table, by recursion over what is left in
// the deck, and the house edge under the best play.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cm::bj {

struct Choice {
    double stand = 0;  // expected win per coin when standing now
    double hit = 0;    // ... when taking a card and playing on perfectly
    bool Hit() const { return hit > stand; }
    double Best() const { return Hit() ? hit : stand; }
};

// Cards are values 1 (ace) ... 10. The player's hand is at most 21 and the dealer has its two cards.
Choice Advise(const std::vector<int>& dealer, const std::vector<int>& player);

// A solver that remembers every position it has met; the full analysis fills it for every reachable one.
class Solver {
public:
    Solver();
    ~Solver();
    Choice Decide(const std::vector<int>& dealer, const std::vector<int>& player);

    struct Memo;

private:
    std::unique_ptr<Memo> memo_;
    friend struct BlackjackReport AnalyseBlackjack();
    friend struct SimulationResult SimulateBlackjack(Solver& solver, int64_t hands, uint64_t seed, int threads);
};

struct StrategyCell {
    double hitMinusStand = 0;  // weighted over the two-card hands of these totals
    double weight = 0;
};

struct BlackjackReport {
    double ev = 0;  // per coin staked; the house edge is -ev
    // First decision by totals: [player row][dealer column]. Rows: hard 4 ... 21 (0 ... 17), soft 12 ... 21
    // (18 ... 27). Columns: the dealer's two-card total, hard 4 ... 20 (0 ... 16), soft 12 ... 21 (17 ... 26).
    std::array<std::array<StrategyCell, 27>, 28> firstDecision{};
    std::shared_ptr<Solver> solver;  // holds the decision for every position of the round
};

BlackjackReport AnalyseBlackjack();
// Row and column labels of the strategy table ("hard 16", "soft 18").
std::string PlayerRowLabel(int row);
std::string DealerColumnLabel(int column);

struct SimulationResult {
    int64_t hands = 0;
    double mean = 0;  // per coin
    double stdError = 0;
    int64_t unknownPositions = 0;  // decisions the solver had not met (0 after AnalyseBlackjack)
};

// Plays `hands` rounds as the table deals them (the table's pile and shuffle, BlackjackDeck.h: dealer,
// dealer, player, player, the player's cards, then the dealer's), with the solver's decisions, on `threads`
// threads.
SimulationResult SimulateBlackjack(Solver& solver, int64_t hands, uint64_t seed, int threads);

}  // namespace cm::bj
