// fairness: every game's dealing tested the way test labs test casino games, on the game's own dealing code
// and data, with seeded generators. All tests together are held to one family error rate (Bonferroni).
#include <chrono>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "Commands.h"
#include "casinomath/Fairness.h"
#include "tools/slot-math/SlotMath.h"

namespace casinomath_tool {
namespace {

// The chance, at most, that dealing with nothing wrong fails one or more tests in a whole run.
constexpr double kFamilyAlpha = 0.001;
// Serves as the default selection, its order, and the list that --games is checked against. The
// last name has no comparison of its own in RunFairness, so a name added here without a branch
// there would run the generator tests.
constexpr const char* kGames[] = {"blackjack", "video-poker", "slots", "wheel", "generator"};

// One heading of the report with the results printed under it.
struct Section {
    std::string title;
    std::vector<cm::TestResult> tests;
};

// The match is exact, so other letter case, surrounding spaces and an empty name are refused.
bool KnownGame(const std::string& g) {
    for (const char* k : kGames)
        if (g == k) return true;
    return false;
}

}  // namespace

// Works in two stages: every chosen section is run and stored, and only then is anything judged.
// The pass level depends on the total number of tests, so no verdict can be printed while sections
// are still running.
int RunFairness(int argc, char** argv) {
    const char* self = "fairness";
    long long rounds = 100000000, seed = 1, threads = 4;
    std::string data = QUINTARO_DATA_DIR;
    std::vector<std::string> games(std::begin(kGames), std::end(kGames));
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool value = i + 1 < argc;
        if (a == "--rounds" && value) {
            if (!ReadCount(argv[++i], 1000, 10000000000LL, rounds))
                return Fail(self, "--rounds takes a count of at least 1000", 2);
        } else if (a == "--seed" && value) {
            if (!ReadCount(argv[++i], 0, 1LL << 62, seed)) return Fail(self, "--seed takes a whole number", 2);
        } else if (a == "--threads" && value) {
            if (!ReadCount(argv[++i], 1, 64, threads)) return Fail(self, "--threads takes 1 to 64", 2);
        } else if (a == "--data" && value) {
            data = argv[++i];
        } else if (a == "--games" && value) {
            // The list replaces the default selection, and also that of an earlier --games. A name
            // given twice is run twice, with different seeds.
            games.clear();
            std::stringstream list(argv[++i]);
            // Splits at commas: "slots,wheel" gives two names and a trailing comma adds none, but
            // two commas in a row give an empty name, which is refused.
            for (std::string g; std::getline(list, g, ',');) {
                if (!KnownGame(g)) return Fail(self, "--games: no game " + g, 2);
                games.push_back(g);
            }
        } else {
            return Fail(self,
                        "usage: casino-math fairness [--rounds N] [--seed S] [--threads T] [--data DIR] "
                        "[--games blackjack,video-poker,slots,wheel,generator]",
                        2);
        }
    }
    const auto start = std::chrono::steady_clock::now();
    const auto n = static_cast<int64_t>(rounds);
    const auto s = static_cast<uint64_t>(seed);
    const int t = static_cast<int>(threads);
    // Its size also picks the next seed. seedOf runs before push_back stores the new section, so
    // the first section gets stream 64 and the second 128. A game's draws therefore depend on its
    // place in the list: the wheel alone is tested on other numbers than the wheel in a full run.
    std::vector<Section> sections;
    std::string error;
    // Each section draws from streams of its own.
    auto seedOf = [&] { return cm::StreamSeed(s, 64 * static_cast<int>(sections.size() + 1)); };
    for (const std::string& game : games) {
        if (game == "blackjack") {
            sections.push_back({"blackjack: the table's deck and shuffle, " + std::to_string(n) + " deals",
                                cm::fair::BlackjackTests(n, seedOf(), t)});
        } else if (game == "video-poker") {
            sections.push_back({"video poker: the table's deal and draw, " + std::to_string(n) + " hands",
                                cm::fair::VideoPokerTests(n, seedOf(), t)});
        } else if (game == "slots") {
            for (const char* machine : {"slots1", "slots2"}) {
                q::SlotData slot;
                q::slotmath::Model model;
                const std::string file = data + "/" + machine + ".json";
                // The model is built only if the file loads. Whichever step fails has filled in
                // the error, and the whole run stops with exit code 1 before any result is
                // printed.
                if (!q::SlotData::Load(file, slot, error) || !q::slotmath::BuildModel(slot, model, error))
                    return Fail(self, file + ": " + error, 1);
                sections.push_back({std::string(machine) + ": the machine's reel stops, " + std::to_string(n) +
                                        " spins of every strip",
                                    q::slotmath::ReelStopTests(model, n, seedOf(), t)});
            }
        } else if (game == "wheel") {
            double cost = 0;
            std::vector<cm::WheelPrize> prizes;
            if (!LoadWheel(data + "/wheel.json", cost, prizes, error)) return Fail(self, error, 1);
            // Only the weights matter to the draw, so the coins and the spin cost are read and
            // checked but not passed on.
            std::vector<float> weights;
            for (const auto& p : prizes) weights.push_back(static_cast<float>(p.weight));
            sections.push_back({"wheel: the lucky wheel's prize draw, " + std::to_string(n) + " spins",
                                cm::fair::WheelTests(weights, n, seedOf(), t)});
        } else {
            // A round here is ten outputs, so the default of 100000000 rounds tests 1000000000 of
            // them.
            sections.push_back({"generator: the game's generator, " + std::to_string(n * 10) + " outputs on " +
                                    std::to_string(t) + " streams",
                                cm::fair::GeneratorTests(n * 10, seedOf(), t)});
        }
    }
    size_t count = 0;
    for (const auto& sec : sections) count += sec.tests.size();
    // The family rate is shared out equally: with 50 tests each must reach p >= 0.001 / 50 =
    // 0.00002. Choosing fewer games leaves fewer tests and so a stricter limit on each.
    const double level = kFamilyAlpha / static_cast<double>(count);
    std::printf("fairness: seed %lld, %lld threads\n", seed, threads);
    std::printf("family alpha %g over %zu tests (Bonferroni): a test passes when p >= %.3g\n", kFamilyAlpha, count,
                level);
    size_t failed = 0;
    for (const auto& sec : sections) {
        std::printf("\n%s\n", sec.title.c_str());
        for (const auto& r : sec.tests) {
            const bool pass = r.p >= level;
            // Adds 1 for a failed test and 0 for a passed one.
            failed += !pass;
            // The text is built apart from the row so that the three kinds of statistic, each with
            // its own fields, can be padded to one common width.
            char stat[80];
            switch (r.kind) {
                case cm::TestResult::Kind::ChiSquare:
                    std::snprintf(stat, sizeof stat, "chi-square %12.2f  df %4.0f", r.statistic, r.df);
                    break;
                case cm::TestResult::Kind::Z:
                    std::snprintf(stat, sizeof stat, "z %+21.3f", r.statistic);
                    break;
                case cm::TestResult::Kind::RepeatedPairs:
                    std::snprintf(stat, sizeof stat, "pairs %8.0f, expected %.3g", r.statistic, r.expected);
                    break;
            }
            std::printf("  %-66s %-34s p %-10.4g %s\n", r.name.c_str(), stat, r.p, pass ? "pass" : "FAIL");
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (failed) {
        std::printf("\n%zu of %zu tests FAIL (%.1f s)\n", failed, count, seconds);
        return 1;
    }
    std::printf("\nall %zu tests pass (%.1f s)\n", count, seconds);
    return 0;
}

}  // namespace casinomath_tool
