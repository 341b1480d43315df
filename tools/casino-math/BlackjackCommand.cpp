// blackjack: the exact house edge of the game's round under the best play, the first-decision strategy by
// totals, and optionally a simulation of the round as the table deals it.
#include <chrono>
#include <cmath>
#include <string>

#include "Commands.h"
#include "casinomath/BlackjackAnalysis.h"

namespace casinomath_tool {

// The exact analysis runs whatever the options are, because its report supplies the expected
// value, the strategy table and the solver that the simulation plays with. A simulation that
// disagrees with the exact value turns the exit code into 1.
int RunBlackjack(int argc, char** argv) {
    const char* self = "blackjack";
    long long simulate = 0, threads = 4, seed = 1;
    bool strategy = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that needs a value but stands last matches no branch below and ends in the
        // usage message.
        const bool value = i + 1 < argc;
        if (a == "--strategy") {
            strategy = true;
        } else if (a == "--simulate" && value) {
            if (!ReadCount(argv[++i], 1, 10000000000LL, simulate))
                return Fail(self, "--simulate takes a count of hands", 2);
        } else if (a == "--threads" && value) {
            if (!ReadCount(argv[++i], 1, 64, threads)) return Fail(self, "--threads takes 1 to 64", 2);
        } else if (a == "--seed" && value) {
            if (!ReadCount(argv[++i], 0, 1LL << 62, seed)) return Fail(self, "--seed takes a whole number", 2);
        } else {
            return Fail(self, "usage: casino-math blackjack [--strategy] [--simulate N] [--threads T] [--seed S]", 2);
        }
    }
    auto start = std::chrono::steady_clock::now();
    const cm::bj::BlackjackReport r = cm::bj::AnalyseBlackjack();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // ev is the net win per coin, so the return adds the stake back: an ev of -0.005 prints as a
    // return of 99.5 % and a house edge of 0.5 %.
    std::printf("return %.4f %%\n", (1 + r.ev) * 100);
    std::printf("house edge %.4f %% (expected win %+.6f per coin, best play, fresh 52-card deck each hand)\n",
                -r.ev * 100, r.ev);
    std::printf("exact recursion over the deck in %.2f s\n", seconds);

    if (strategy) {
        // Rows: the player's two-card total; columns: the dealer's (both its cards show). H hit, S stand.
        std::printf("\nfirst decision (H hit, S stand, . never dealt); columns: dealer total\n%-8s", "player");
        for (int c = 0; c < 27; ++c) {
            // Shortened to fit a narrow column: the first five characters are dropped, and a label
            // that begins with s keeps a single s, so one of the form "soft 17" would print as
            // s17. A label under five characters would make substr throw.
            std::string l = cm::bj::DealerColumnLabel(c);
            std::printf(" %3s", ((l[0] == 's' ? "s" : "") + l.substr(5)).c_str());
        }
        std::printf("\n");
        for (int row = 0; row < 28; ++row) {
            // A row in which no cell has weight would be all dots, so it is left out of the table.
            bool any = false;
            for (const auto& cell : r.firstDecision[static_cast<size_t>(row)]) any |= cell.weight > 0;
            if (!any) continue;
            std::printf("%-8s", cm::bj::PlayerRowLabel(row).c_str());
            // Weight is tested first, so a position that is never dealt shows a dot whatever its
            // difference holds. An exact tie between hitting and standing prints S.
            for (const auto& cell : r.firstDecision[static_cast<size_t>(row)])
                std::printf(" %3s", cell.weight <= 0 ? "." : cell.hitMinusStand > 0 ? "H" : "S");
            std::printf("\n");
        }
    }
    // Zero means the option was not given, since ReadCount accepts no count below 1.
    if (simulate) {
        start = std::chrono::steady_clock::now();
        const auto sim =
            cm::bj::SimulateBlackjack(*r.solver, simulate, static_cast<uint64_t>(seed), static_cast<int>(threads));
        const double simSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // 1.96 standard errors on each side make the 95 % interval of a normal mean: an error of
        // 0.0001 gives 0.000196. Even a correct exact value falls outside in about one seed out of
        // twenty.
        const double half = 1.96 * sim.stdError;
        // A single unknown position fails the check even when the means agree.
        const bool agrees = std::fabs(sim.mean - r.ev) <= half && sim.unknownPositions == 0;
        std::printf(
            "\nsimulated %lld hands on %lld threads in %.1f s: expected win %+.6f per coin, 95 %% interval "
            "[%+.6f, %+.6f]: %s the exact %+.6f\n",
            static_cast<long long>(sim.hands), threads, simSeconds, sim.mean, sim.mean - half, sim.mean + half,
            agrees ? "holds" : "DOES NOT hold", r.ev);
        if (!agrees) return 1;
    }
    return 0;
}

}  // namespace casinomath_tool
