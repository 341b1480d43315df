// What one committed wallet change costs for each size the write-ahead log may reach before it is folded back
// (the store's own threshold, SQLite's default of 1000 pages, and the crash loop's 1), and how large the log
// grows meanwhile. The store sits in the temporary folder, on a real disk unless TMPDIR says otherwise.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/Log.h"
#include "engine/Prefs.h"

namespace fs = std::filesystem;
using namespace q;

namespace {

void BM_CoinChange(benchmark::State& state) {
    Debug::SetEcho(false);
    fs::path dir = fs::temp_directory_path() / "quintaro-bench-store";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string path = (dir / "prefs.sqlite3").string();
    Prefs::Open(path);
    Prefs::SetAutoCheckpoint(static_cast<int>(state.range(0)));
    int coins = 1000;
    uintmax_t largestLog = 0;
    for (auto _ : state) {
        Prefs::SetInt("coins", ++coins);
        Prefs::SetString("_timer", std::to_string(coins));
        std::error_code ec;
        largestLog = std::max(largestLog, fs::file_size(path + "-wal", ec));
    }
    if (!Prefs::SaveProblem().empty()) state.SkipWithError(Prefs::SaveProblem().c_str());
    state.counters["log_kB"] = static_cast<double>(largestLog) / 1024;
    state.SetItemsProcessed(state.iterations() * 2);
    Prefs::Close();
    fs::remove_all(dir);
}
BENCHMARK(BM_CoinChange)
    ->Arg(1000)
    ->Arg(Prefs::kCheckpointPages)
    ->Arg(16)
    ->Arg(1)
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
