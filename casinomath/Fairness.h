#pragma once
// The fairness suite's tests of the games' dealing, in the manner of the test labs that certify casino games:
// the chance of every card at every position, of every prize, of every bit pattern of the generator, and
// that nothing repeats more often than chance allows. Each test drives the game's own dealing code (the
// table's pile and shuffle, the poker deck's draw, the wheel's pick) with seeded generators, on threads.
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "casinomath/Rng.h"
#include "casinomath/Statistics.h"

namespace cm::fair {

// Runs `rounds` rounds split over `threads` threads, thread i with its own generator seeded from `seed` and
// i, and adds up what each returned: `play(share, rng)` returns a Tally, and Tally has +=.
template <class Tally, class Play>
Tally OverThreads(int64_t rounds, uint64_t seed, int threads, Play play) {
    threads = threads < 1 ? 1 : threads;
    std::vector<Tally> tallies(static_cast<size_t>(threads));
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i) {
        const int64_t share = rounds / threads + (i < rounds % threads ? 1 : 0);
        pool.emplace_back([&tallies, &play, i, share, seed] {
            Rng rng(StreamSeed(seed, i));
            tallies[static_cast<size_t>(i)] = play(share, rng);
        });
    }
    for (auto& t : pool) t.join();
    Tally all = std::move(tallies[0]);
    for (size_t i = 1; i < tallies.size(); ++i) all += tallies[i];
    return all;
}

// Orders the blackjack table's pile of card numbers; the table's own is the uniform shuffle of BlackjackDeck.h.
using PileShuffle = void (*)(std::vector<int>& pile, Rng& rng);
void TableShuffle(std::vector<int>& pile, Rng& rng);

// Card value by position for the first six cards the table deals (dealer, dealer, player, player, then the
// next two), the values of neighbouring positions jointly, and repeats of the first six cards.
std::vector<TestResult> BlackjackTests(int64_t rounds, uint64_t seed, int threads, PileShuffle shuffle = TableShuffle);

// Video poker as the table runs a round: five cards from a fresh 52-card deck in slot order, then a
// replacement for every slot not held, in slot order. The card in each slot after the deal, and after the
// draw when the holds are drawn at random; the replacement among the 47 unseen cards when the player holds
// by the cards (pairs, else jacks or better: a draw that looked at the holds would show there); repeats of the
// first five cards.
std::vector<TestResult> VideoPokerTests(int64_t hands, uint64_t seed, int threads);

// The lucky wheel's prizes against their weights, drawn the way the wheel draws.
std::vector<TestResult> WheelTests(const std::vector<float>& weights, int64_t spins, uint64_t seed, int threads);

// The generator's raw output: byte frequencies, a runs test of the top bit, lag-one serial correlation, and
// repeats of whole outputs across every thread's stream (streams that overlapped would repeat).
std::vector<TestResult> GeneratorTests(int64_t outputs, uint64_t seed, int threads);

}  // namespace cm::fair
