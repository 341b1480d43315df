// video-poker: the whole game under perfect play. best-hold: the 32 holds of one hand, or a check of the
// fast count against dealing out every draw.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>
#include <vector>

#include "Commands.h"
#include "casinomath/BestHold.h"
#include "casinomath/Cards.h"
#include "casinomath/VideoPokerAnalysis.h"

namespace casinomath_tool {
namespace {

// --paytable LIST or --data FILE (the game's videopoker.json); 9/6 when neither is given.
bool ReadPayTable(const char* command, const std::string& option, const char* value, cm::PayTable& out, int& code) {
    // The result is collected here and copied to `out` only on success, so a failed read leaves
    // the caller's table as it was.
    std::string error;
    std::optional<cm::PayTable> t;
    if (option == "--paytable") {
        t = cm::PayTable::Parse(value, error);
    } else {
        std::ifstream in(value);
        // With exceptions turned off, bad text gives a discarded value instead of a throw. A file
        // that does not open ends in the same error below.
        auto doc = nlohmann::json::parse(in, nullptr, false);
        if (!in || doc.is_discarded() || !doc.is_object()) {
            error = std::string(value) + ": not a readable JSON file";
        } else if (!doc.contains("valueOri") || !doc["valueOri"].is_array()) {
            error = std::string(value) + ": valueOri: missing or not a list";
        } else {
            std::vector<double> rows;
            // An entry that is not a number becomes -1 rather than being skipped, which would move
            // the later rows up into the wrong places.
            for (const auto& v : doc["valueOri"]) rows.push_back(v.is_number() ? v.get<double>() : -1.0);
            t = cm::PayTable::FromRows(rows, error);
            // FromRows knows neither the file nor the field, so both are put in front of its
            // message.
            if (!t) error = std::string(value) + ": valueOri: " + error;
        }
    }
    if (!t) {
        code = Fail(command, error, 1);
        return false;
    }
    out = *t;
    return true;
}

// Bit i of the mask stands for card i of the deal: mask 5 (binary 00101) lists the first and third
// cards, 31 the whole hand, and 0 gives the "(draw five)" text.
std::string HoldText(const std::array<int, 5>& deal, unsigned mask) {
    std::string s;
    for (int i = 0; i < 5; ++i)
        if (mask >> i & 1) s += (s.empty() ? "" : " ") + cm::CardText(deal[static_cast<size_t>(i)]);
    return s.empty() ? "(draw five)" : s;
}

// Worker threads take hand numbers from a shared counter, deal each hand from a generator seeded
// by its number, and compare the two ways of valuing it. The set of hands thus depends on the seed
// and the count but not on the number of threads or their timing.
int CheckHolds(long long hands, long long threads, long long seed, const cm::PayTable& pays) {
    std::atomic<long long> next{0}, mismatches{0};
    const auto start = std::chrono::steady_clock::now();
    auto work = [&] {
        // fetch_add returns the value before the addition, so no two threads get the same hand.
        // Each thread stops at its first number that is not below `hands`.
        for (long long h; (h = next.fetch_add(1)) < hands;) {
            // The factor keeps runs apart: seed 1 covers generator seeds from 1000003 and seed 2
            // from 2000006, so they have no hand in common up to 1000003 hands.
            std::mt19937_64 rng(static_cast<uint64_t>(seed) * 1000003u + static_cast<uint64_t>(h));
            std::array<int, 52> deck;
            for (int i = 0; i < 52; ++i) deck[static_cast<size_t>(i)] = i;
            std::array<int, 5> deal;
            // A partial shuffle: place i is swapped with a random place from i to 51. Cards
            // already dealt lie below i and cannot be picked again, so the five differ.
            for (int i = 0; i < 5; ++i) {
                std::uniform_int_distribution<int> pick(i, 51);
                std::swap(deck[static_cast<size_t>(i)], deck[static_cast<size_t>(pick(rng))]);
                deal[static_cast<size_t>(i)] = deck[static_cast<size_t>(i)];
            }
            const cm::HoldAnalysis fast = cm::AnalyseHolds(deal, pays);
            std::array<cm::HoldValue, 32> slow;
            bool same = true;
            for (unsigned m = 0; m < 32; ++m) {
                slow[m] = cm::EvaluateHoldByDealing(deal, static_cast<uint8_t>(m), pays);
                // The outcome tallies are compared, not the ev derived from them. The loop runs on
                // after a difference because PickBest below needs all 32 slow values.
                same = same && slow[m].outcomes == fast.holds[m].outcomes;
            }
            // The chosen hold is compared too, so equal tallies with a different choice also count
            // as a mismatch.
            if (!same || cm::PickBest(slow) != fast.best) {
                ++mismatches;
                std::fprintf(stderr, "mismatch on %s\n", HoldText(deal, 31).c_str());
            }
        }
    };
    // The workers refer to local variables of this function, so all of them must be joined before
    // it returns.
    std::vector<std::thread> pool;
    for (long long i = 0; i < threads; ++i) pool.emplace_back(work);
    for (auto& t : pool) t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("checked %lld random hands, all 32 holds each, against dealing out every draw: %lld differ (%.1f s)\n",
                hands, mismatches.load(), seconds);
    return mismatches == 0 ? 0 : 1;
}

}  // namespace

// Starts from the 9/6 table. Each pay table option replaces the one before it, so the last one
// given is analysed.
int RunVideoPoker(int argc, char** argv) {
    const char* self = "video-poker";
    cm::PayTable pays = cm::PayTable::NineSix();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        int code = 0;
        if ((a == "--paytable" || a == "--data") && i + 1 < argc) {
            if (!ReadPayTable(self, a, argv[++i], pays, code)) return code;
        } else {
            return Fail(self, "usage: casino-math video-poker [--paytable LIST | --data FILE]", 2);
        }
    }
    const auto start = std::chrono::steady_clock::now();
    const cm::VideoPokerReport r = cm::AnalyseVideoPoker(pays);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("return %.4f %%\n", r.returnRate * 100);
    std::printf("variance %.4f (standard deviation %.4f per coin)\n", r.variance, std::sqrt(r.variance));
    std::printf("pay table");
    // Runs from the highest class down to 1. Class 0 is left out of this list but has a row in the
    // table below.
    for (int h = cm::kHandClasses - 1; h >= 1; --h) std::printf(" %g", pays.pay[static_cast<size_t>(h)]);
    std::printf("\n\n%-18s %12s %14s %12s\n", "final hand", "probability", "one hand in", "return %");
    for (int h = cm::kHandClasses - 1; h >= 0; --h) {
        const double p = r.finalHand[static_cast<size_t>(h)];
        // A class that never occurs shows 0 instead of dividing by zero. The last column is the
        // class's part of the return: a probability of 0.01 at a pay of 3 gives 3 %.
        std::printf("%-18s %12.8f %14.2f %12.4f\n", cm::kHandClassNames[static_cast<size_t>(h)], p, p > 0 ? 1 / p : 0.0,
                    p * pays.pay[static_cast<size_t>(h)] * 100);
    }
    std::printf("\ncards held:");
    for (int n = 0; n <= 5; ++n) std::printf("  %d %.4f %%", n, r.heldCards[static_cast<size_t>(n)] * 100);
    std::printf("\n%lld deals in %lld classes up to suit, every hold counted exactly, in %.3f s\n",
                static_cast<long long>(r.deals), static_cast<long long>(r.dealClasses), seconds);
    return 0;
}

// Has two modes: with --check it compares the two counting methods on random hands, otherwise it
// ranks the 32 holds of the hand given.
int RunBestHold(int argc, char** argv) {
    const char* self = "best-hold";
    cm::PayTable pays = cm::PayTable::NineSix();
    std::string hand;
    long long check = 0, threads = 4, seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        int code = 0;
        const bool value = i + 1 < argc;
        if ((a == "--paytable" || a == "--data") && value) {
            if (!ReadPayTable(self, a, argv[++i], pays, code)) return code;
        } else if (a == "--check" && value) {
            if (!ReadCount(argv[++i], 1, 100000000, check)) return Fail(self, "--check takes a count of hands", 2);
        } else if (a == "--threads" && value) {
            if (!ReadCount(argv[++i], 1, 4, threads)) return Fail(self, "--threads takes 1 to 4", 2);
        } else if (a == "--seed" && value) {
            if (!ReadCount(argv[++i], 0, 1LL << 62, seed)) return Fail(self, "--seed takes a whole number", 2);
        } else if (hand.empty() && !a.empty() && a[0] != '-') {
            // The hand has to be one quoted argument. A second plain word finds `hand` already
            // filled and ends in the usage message.
            hand = a;
        } else {
            return Fail(self, "usage: casino-math best-hold \"Kh Qh Jh Th 3c\" [--paytable LIST]", 2);
        }
    }
    // Comes before the hand is parsed, so a check needs no hand and ignores one that was given.
    // Zero means no check, as ReadCount demands at least 1.
    if (check) return CheckHolds(check, threads, seed, pays);
    const auto cards = cm::ParseCards(hand);
    // The count must be exactly five before the copy below, which would otherwise overrun the
    // array or leave places unset.
    if (!cards || cards->size() != 5)
        return Fail(self, "give five different cards such as \"Kh Qh Jh Th 3c\" (ranks 2-9 T J Q K A, suits s c d h)",
                    2);
    std::array<int, 5> deal;
    std::copy(cards->begin(), cards->end(), deal.begin());
    const auto start = std::chrono::steady_clock::now();
    const cm::HoldAnalysis a = cm::AnalyseHolds(deal, pays);
    const double micro = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    std::printf("best hold %s  ev %.6f\n\n", HoldText(deal, a.best).c_str(), a.Best().ev);
    std::array<unsigned, 32> order;
    for (unsigned m = 0; m < 32; ++m) order[m] = m;
    // The stable sort keeps holds of equal ev in mask order, so if masks 3 and 12 tie, 3 is
    // printed first.
    std::stable_sort(order.begin(), order.end(), [&](unsigned x, unsigned y) { return a.holds[x].ev > a.holds[y].ev; });
    for (unsigned m : order) std::printf("%10.6f  %s\n", a.holds[m].ev, HoldText(deal, m).c_str());
    std::printf("\n32 holds in %.0f microseconds\n", micro);
    return 0;
}

}  // namespace casinomath_tool
