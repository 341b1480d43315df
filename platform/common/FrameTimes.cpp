/*
 * Collects frame times into named phases and prints one row of statistics for each. Phase() closes
 * the running phase and opens the next, Record() adds samples to the open one, and Print() closes
 * whatever is still running before it computes the figures. The state is global and has no lock,
 * so the calls belong on one thread.
 */
#include "platform/common/FrameTimes.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <vector>

#include "engine/script/ScriptRunner.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace q {
namespace {
struct PhaseData {
    std::string name;
    std::vector<double> ms;
    double wall0 = 0, cpu0 = 0, wall1 = 0, cpu1 = 0;
    double peakRssMb = 0;
};
std::vector<PhaseData> g_phases;
// While true, the last entry of g_phases is the one being measured, so back() is valid.
bool g_open = false;

double Clock(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Resident memory now (the process-wide peak cannot be reset per phase).
double RssMb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(in >> pages >> resident)) return 0;
    // Counts pages of 4096 bytes: 25600 resident pages give 100 MB. Where the file cannot be read
    // the result is 0.
    return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

void Close() {
    if (!g_open) return;
    g_phases.back().wall1 = Clock(CLOCK_MONOTONIC);
    g_phases.back().cpu1 = Clock(CLOCK_PROCESS_CPUTIME_ID);
    g_open = false;
}

// Takes the nearest sample without interpolating. With 100 samples, p = 0.95 gives 94.55, cut to
// index 94, the 95th smallest.
double Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    auto i = static_cast<size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(i, sorted.size() - 1)];
}
}  // namespace

void FrameTimes::Phase(const std::string& name) {
#ifdef __EMSCRIPTEN__
    // The page's own timeline gets the phase too (long tasks are told apart by it).
    // clang-format off
    EM_ASM({ performance.mark(UTF8ToString($0)); }, name.c_str());
    // clang-format on
#endif
    Close();
    if (name == "end") return;
    PhaseData p;
    p.name = name;
    p.wall0 = Clock(CLOCK_MONOTONIC);
    p.cpu0 = Clock(CLOCK_PROCESS_CPUTIME_ID);
    p.peakRssMb = RssMb();
    // A name used again gets a row of its own; samples are not merged.
    g_phases.push_back(std::move(p));
    g_open = true;
}

void FrameTimes::Record(double workMs) {
    // Frames outside a phase are dropped.
    if (!g_open) return;
    g_phases.back().ms.push_back(workMs);
    g_phases.back().peakRssMb = std::max(g_phases.back().peakRssMb, RssMb());
}

bool FrameTimes::Any() { return !g_phases.empty(); }

bool FrameTimes::InPhase() { return g_open; }

void FrameTimes::Print(std::FILE* out) {
    Close();
    std::fprintf(out, "%-24s %6s %8s %8s %8s %8s %6s %8s\n", "phase", "frames", "p50-ms", "p95-ms", "p99-ms", "max-ms",
                 "cpu-%", "rss-mb");
    for (auto& p : g_phases) {
        std::vector<double> s = p.ms;
        std::sort(s.begin(), s.end());
        double wall = p.wall1 - p.wall0;
        // CPU time adds up over all threads, so 3 s of it in 2 s of wall time shows as 150.
        double cpu = wall > 0 ? 100.0 * (p.cpu1 - p.cpu0) / wall : 0;
        std::fprintf(out, "%-24s %6zu %8.2f %8.2f %8.2f %8.2f %6.1f %8.1f\n", p.name.c_str(), s.size(),
                     Percentile(s, 0.5), Percentile(s, 0.95), Percentile(s, 0.99), s.empty() ? 0 : s.back(), cpu,
                     p.peakRssMb);
    }
    std::fflush(out);
}

void RegisterBenchScriptCommands() {
    ScriptRunner::AddCommand(
        "bench-phase",
        [](ScriptRunner&, const ScriptRunner::Line& l) {
            if (l.rest.empty()) return ScriptRunner::Result::Failed("bench-phase NAME, got nothing");
            FrameTimes::Phase(l.rest);
            return ScriptRunner::Result::Ok();
        },
        false);
}

}  // namespace q
