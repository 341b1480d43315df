#pragma once
// Frame timing for benchmarks: the window reports the work time of every presented frame (from the end of
// the last frame's pacing sleep to the end of this present), grouped into phases a scripted run names with
// `bench-phase NAME` ("bench-phase end" closes the last). Per phase: frames, percentiles, longest frame,
// CPU use of the process and the largest resident memory seen.
#include <cstdio>
#include <string>

namespace q {

class FrameTimes {
public:
    // Starts a phase (ending the current one); "end" only ends it.
    static void Phase(const std::string& name);
    static void Record(double workMs);
    static bool Any();
    // True between `bench-phase NAME` and the next phase or the end.
    static bool InPhase();
    // One line a phase: name frames p50 p95 p99 max cpu% peak-rss-mb.
    static void Print(std::FILE* out);
};

// Adds `bench-phase NAME` to the scripted runs.
void RegisterBenchScriptCommands();

}  // namespace q
