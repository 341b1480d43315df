// slot-math FILE [--simulate N] [--threads T] [--seed S] [--json]: a machine's exact return and its
// character, line count by line count; --json prints the "figures" block the scene data carries.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/slot-math/SlotMath.h"

namespace q::slotmath {
namespace {

// Returns the exit code for a bad command line, so callers can return the call itself.
int Usage() {
    std::fprintf(stderr, "usage: slot-math FILE [--simulate SPINS] [--threads 1-4] [--seed N] [--json]\n");
    return 2;
}

// Overflow needs no errno check here: strtoll then returns the largest or smallest long long,
// which lies outside each range this file passes. out is left alone on failure.
bool ReadCount(const char* text, long long lo, long long hi, long long& out) {
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (!end || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

}  // namespace

// Loads the file, builds the model, enumerates it exactly and prints the figures as a table or as
// JSON; a simulation follows if asked for. Returns 2 for a bad command line and 1 when the data
// cannot be loaded or modelled. A simulation that disagrees is only reported and still returns 0.
int RunSlotMath(int argc, char** argv) {
    std::string file;
    long long spins = 0, threads = 4, seed = 1;
    bool json = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option in last place has no value to read, so it falls through to Usage.
        const bool hasValue = i + 1 < argc;
        if (a == "--json") {
            json = true;
        } else if (a == "--simulate" && hasValue) {
            if (!ReadCount(argv[++i], 1, 10000000000LL, spins)) return Usage();
        } else if (a == "--threads" && hasValue) {
            if (!ReadCount(argv[++i], 1, 4, threads)) return Usage();
        } else if (a == "--seed" && hasValue) {
            if (!ReadCount(argv[++i], 0, 1LL << 62, seed)) return Usage();
        } else if (file.empty() && !a.empty() && a[0] != '-') {
            file = a;
        } else {
            return Usage();
        }
    }
    if (file.empty()) return Usage();
    SlotData data;
    std::string error;
    Model model;
    // BuildModel runs only on data that loaded, and both steps report through the same error text.
    if (!SlotData::Load(file, data, error) || !BuildModel(data, model, error)) {
        std::fprintf(stderr, "slot-math: %s\n", error.c_str());
        return 1;
    }
    const auto figures = Enumerate(model);
    // Enumerate returns one entry per line count in rising order, so the last is the game with all
    // lines played. The machine must have at least one line for back() to be valid.
    const Figures& top = figures.back();
    if (json) {
        // Prints a named member without outer braces, to be placed inside a larger object. Returns
        // and shares are fractions here, so 0.95 stands for the 95.00% of the table below.
        std::printf("\"figures\": {\n");
        std::printf("  \"rtp\": %.4f, \"baseShare\": %.4f, \"freeSpinShare\": %.4f, \"bonusShare\": %.4f,\n", top.rtp,
                    top.baseShare, top.freeSpinShare, top.bonusShare);
        std::printf("  \"hitFrequency\": %.4f, \"freeSpinsEvery\": %.2f, \"bonusEvery\": %.2f,\n", top.hitFrequency,
                    top.freeSpinsEvery, top.bonusEvery);
        std::printf("  \"stdDev\": %.3f, \"largestWin\": %.2f,\n", top.stdDev, top.largestWin);
        std::printf("  \"rtpByLines\": [");
        // The comma goes before each entry but the first, so none trails at the end.
        for (size_t i = 0; i < figures.size(); ++i) std::printf("%s%.4f", i ? ", " : "", figures[i].rtp);
        std::printf("]\n}\n");
    } else {
        std::printf("%s (%s): exact, every stop combination of every mode\n", data.title.c_str(), file.c_str());
        std::printf("lines  return   base    free   bonus   hit freq  free 1 in  bonus 1 in  sd/bet  largest\n");
        for (const auto& f : figures)
            std::printf("%5d  %6.2f%%  %5.2f%%  %5.2f%%  %5.2f%%  %6.2f%%  %9.1f  %10.1f  %6.2f  %7.1fx\n", f.lines,
                        100 * f.rtp, 100 * f.baseShare, 100 * f.freeSpinShare, 100 * f.bonusShare, 100 * f.hitFrequency,
                        f.freeSpinsEvery, f.bonusEvery, f.stdDev, f.largestWin);
        std::printf("free spins per trigger (retriggers included): %.2f; bonus game mean: %.2fx total bet\n",
                    top.freeSpinsPerSession, top.bonusMean);
        std::printf("every bet gives the same return: wins scale with the bet\n");
    }
    // Zero means no simulation was asked for. It plays all the lines, because its result is held
    // against top.
    if (spins > 0) {
        const SimResult s = Simulate(model, top.lines, spins, static_cast<int>(threads), static_cast<uint64_t>(seed));
        std::printf(
            "simulated %lld spins at %d lines (seed %lld, %lld threads): return %.3f%% +- %.3f%% (95%%), "
            "free spins 1 in %.1f, bonus 1 in %.1f\n",
            spins, top.lines, seed, threads, 100 * s.rtp, 100 * s.halfWidth95, s.freeSpinsEvery, s.bonusEvery);
        // The interval covers 95%, so about one run in twenty lands outside by chance.
        const bool agrees = std::abs(s.rtp - top.rtp) <= s.halfWidth95;
        std::printf("exact %.3f%% is %s the simulation's interval\n", 100 * top.rtp, agrees ? "inside" : "OUTSIDE");
    }
    return 0;
}

}  // namespace q::slotmath
