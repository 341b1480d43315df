#pragma once
// A slot machine's return, worked out exactly: every stop combination of every mode is enumerated (base game,
// free spins with their symbol swaps and retriggers, the bonus game), over the same scene data and the same
// chain rules the game uses. A Monte Carlo simulator over the same model checks the sums.
#include <cstdint>
#include <string>
#include <vector>

#include "casinomath/Statistics.h"
#include "slots/SlotData.h"
#include "slots/SlotPayout.h"

namespace q::slotmath {

// The machine reduced to numbers: symbol ids on strips, and the game's own pay evaluation of a screen.
struct Model {
    SlotPayout pay;                                            // the machine's symbols and lines
    std::vector<std::vector<int32_t>> baseStrips, freeStrips;  // [reel][position] -> symbol id
    int32_t costPerLine = 1;
    // The bonus game: one round on its own machine, paying the total bet times the chain's pay.
    SlotPayout bonusPay;
    std::vector<std::vector<int32_t>> bonusStrips;
};

// Builds the model; false with `error` when the data holds something the model cannot price.
bool BuildModel(const SlotData& data, Model& out, std::string& error);

// What one spin returns, per unit of total bet, for one line count.
struct Figures {
    int32_t lines = 0;
    double rtp = 0, baseShare = 0, freeSpinShare = 0, bonusShare = 0;
    double hitFrequency = 0;         // chance that a paid spin wins anything (features included)
    double freeSpinsEvery = 0;       // one paid spin in this many starts free spins
    double bonusEvery = 0;           // one paid spin in this many starts the bonus game
    double stdDev = 0;               // of one paid spin's whole win, features included
    double largestWin = 0;           // the largest line and scatter win of one spin
    double freeSpinsPerSession = 0;  // free spins played per trigger, retriggers included
    double bonusMean = 0;            // the bonus game's mean pay
};

// The symbol ids in view when each reel's top visible row shows strip position `stops[i]`, laid out as the
// pay evaluation reads them (`[reel * rows + row]`).
std::vector<int32_t> ScreenAt(const std::vector<std::vector<int32_t>>& strips, const std::vector<int32_t>& stops,
                              int32_t rows);

// Exact figures for every line count from 1 to the number of lines.
std::vector<Figures> Enumerate(const Model& m);

struct SimResult {
    int64_t spins = 0;
    double rtp = 0, halfWidth95 = 0;  // mean and the half width of its 95 % interval
    double freeSpinsEvery = 0, bonusEvery = 0;
};
// Plays `spins` paid spins at `lines` lines over `threads` threads, seeded with `seed`.
SimResult Simulate(const Model& m, int32_t lines, int64_t spins, int threads, uint64_t seed);

// The chance of every stop of every reel (base game, free spins, bonus game), stopped the way the machine
// stops a reel (CustomSlot::ReelStop): wherever the strip stands when the stop comes - here it runs on by the
// same number of places every spin, as under a steady frame clock - it moves on by a draw over its length.
std::vector<cm::TestResult> ReelStopTests(const Model& m, int64_t spins, uint64_t seed, int threads);

// The command line: slot-math FILE [--simulate N] [--threads T] [--seed S] [--json]. Returns the exit code.
int RunSlotMath(int argc, char** argv);

}  // namespace q::slotmath
