#pragma once
// The casino-math subcommands. Each takes its own arguments (argv[0] is "casino-math <name>") and returns
// the exit code: 0 done, 1 bad data or a failed check, 2 a bad command line.
#include <cstdio>
#include <string>
#include <vector>

#include "casinomath/Wheel.h"

namespace casinomath_tool {

int RunVideoPoker(int argc, char** argv);
int RunBestHold(int argc, char** argv);
int RunBlackjack(int argc, char** argv);
int RunWheel(int argc, char** argv);
int RunFairness(int argc, char** argv);

// The prizes and spin cost of the game's wheel.json; false with `error` naming the file and field.
bool LoadWheel(const std::string& file, double& spinCost, std::vector<cm::WheelPrize>& prizes, std::string& error);

// Reads a whole number in [lo, hi]; false for anything else.
bool ReadCount(const char* text, long long lo, long long hi, long long& out);
// Prints "casino-math <command>: <message>" to stderr and returns `code`.
int Fail(const char* command, const std::string& message, int code);

}  // namespace casinomath_tool
