// Casino maths: the whole video-poker game under perfect play, the 32 holds of one hand from a cold start,
// and the table evaluator over every hand of a deck.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <vector>

#include "casinomath/BestHold.h"
#include "casinomath/BlackjackAnalysis.h"
#include "casinomath/HandRank.h"
#include "casinomath/VideoPokerAnalysis.h"

namespace {

// One core, everything built from nothing each time: the figure the tool prints.
void BM_VideoPokerWholeGame(benchmark::State& state) {
    const cm::PayTable pays = cm::PayTable::NineSix();
    cm::VideoPokerReport report;
    for (auto _ : state) {
        report = cm::AnalyseVideoPoker(pays);
        benchmark::DoNotOptimize(report);  // a double on its own may be passed through an integer register
    }
    char label[64];
    std::snprintf(label, sizeof label, "9/6, royal 800: return %.4f %%", report.returnRate * 100);
    state.SetLabel(label);
}
BENCHMARK(BM_VideoPokerWholeGame)->Unit(benchmark::kMillisecond)->Iterations(5);

// Five cards off a freshly shuffled deck, the shuffle left out of the timing.
class RandomDeals {
public:
    explicit RandomDeals(unsigned seed) : rng_(seed) {
        for (int i = 0; i < 52; ++i) deck_[static_cast<size_t>(i)] = i;
    }
    std::array<int, 5> Next(benchmark::State& state) {
        state.PauseTiming();
        std::shuffle(deck_.begin(), deck_.end(), rng_);
        state.ResumeTiming();
        return {deck_[0], deck_[1], deck_[2], deck_[3], deck_[4]};
    }

private:
    std::mt19937 rng_;
    std::array<int, 52> deck_;
};

// A different random deal each time; the solver keeps nothing between calls.
void BM_BestHoldColdStart(benchmark::State& state) {
    const cm::PayTable pays = cm::PayTable::NineSix();
    RandomDeals deals(5);
    for (auto _ : state) {
        const std::array<int, 5> deal = deals.Next(state);
        benchmark::DoNotOptimize(cm::AnalyseHolds(deal, pays).best);
    }
    state.SetLabel("all 32 holds of one hand, exact");
}
BENCHMARK(BM_BestHoldColdStart)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// The trainer counts PokerTrainer::kHoldsPerFrame (8) holds a frame; the first eight, with the draw of five,
// are the heaviest share.
void BM_TrainerHeaviestFrameShare(benchmark::State& state) {
    const cm::PayTable pays = cm::PayTable::NineSix();
    RandomDeals deals(9);
    for (auto _ : state) {
        const std::array<int, 5> deal = deals.Next(state);
        for (uint8_t m = 0; m < 8; ++m) benchmark::DoNotOptimize(cm::EvaluateHold(deal, m, pays).outcomes);
    }
    state.SetLabel("holds 0 ... 7 of one hand: the most one frame spends on the trainer");
}
BENCHMARK(BM_TrainerHeaviestFrameShare)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_TableEvaluatorAllHands(benchmark::State& state) {
    static const std::vector<std::array<uint8_t, 5>> hands = [] {
        std::vector<std::array<uint8_t, 5>> h;
        h.reserve(2598960);
        for (int a = 0; a < 52; ++a)
            for (int b = a + 1; b < 52; ++b)
                for (int c = b + 1; c < 52; ++c)
                    for (int d = c + 1; d < 52; ++d)
                        for (int e = d + 1; e < 52; ++e)
                            h.push_back({static_cast<uint8_t>(a), static_cast<uint8_t>(b), static_cast<uint8_t>(c),
                                         static_cast<uint8_t>(d), static_cast<uint8_t>(e)});
        return h;
    }();
    for (auto _ : state) {
        int paying = 0;
        for (const auto& h : hands) paying += cm::RankHand(h[0], h[1], h[2], h[3], h[4]) != cm::HandClass::Nothing;
        benchmark::DoNotOptimize(paying);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(hands.size()));
    state.SetLabel("items/s = hands per second");
}
BENCHMARK(BM_TableEvaluatorAllHands)->Unit(benchmark::kMillisecond);

// The table's advice at the first decision of a round: a fresh solver for the four cards dealt (later hits
// of the round reuse it).
void BM_BlackjackAdviceFirstDecision(benchmark::State& state) {
    std::mt19937 rng(11);
    std::array<int, 52> deck;
    for (int i = 0; i < 52; ++i) deck[static_cast<size_t>(i)] = std::min(i % 13 + 1, 10);
    for (auto _ : state) {
        state.PauseTiming();
        std::shuffle(deck.begin(), deck.end(), rng);
        state.ResumeTiming();
        benchmark::DoNotOptimize(cm::bj::Advise({deck[0], deck[1]}, {deck[2], deck[3]}).hit);
    }
    state.SetLabel("exact hit and stand values for the cards dealt");
}
BENCHMARK(BM_BlackjackAdviceFirstDecision)->Unit(benchmark::kMicrosecond)->Iterations(500);

void BM_BlackjackExactEdge(benchmark::State& state) {
    cm::bj::BlackjackReport report;
    for (auto _ : state) {
        report = cm::bj::AnalyseBlackjack();
        benchmark::DoNotOptimize(report);
    }
    char label[64];
    std::snprintf(label, sizeof label, "house edge %.4f %%", -report.ev * 100);
    state.SetLabel(label);
}
BENCHMARK(BM_BlackjackExactEdge)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
