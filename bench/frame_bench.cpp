// Frame cost of the home screen (behaviour updates, routines, tweens and the draw list), headless, after
// the entry transition has played; and the same frame with a window-sized software raster for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "app/SceneRegistry.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "engine/World.h"
#include "platform/Platforms.h"
#include "shell/GameWiring.h"

namespace fs = std::filesystem;
using namespace q;

namespace {
// Members are destroyed in reverse order, so the engine goes before the platform it was built on.
struct Game {
    std::unique_ptr<HeadlessPlatform> platform = CreateHeadlessPlatform();
    fs::path data = fs::temp_directory_path() / "quintaro-bench-frame";
    std::unique_ptr<Engine> engine;
    Game() {
        Debug::SetEcho(false);
        // Starting from an empty folder keeps data saved by an earlier run from changing the scene
        // being measured.
        fs::remove_all(data);
        fs::create_directories(data);
        Settings::LoadFile(std::string(QUINTARO_ASSET_DIR) + "/data/settings.json");
        Prefs::Open((data / "prefs.sqlite3").string());
        // A fixed seed and the fixed step below make the frames repeatable from run to run.
        Random::Seed(7);
        Assets::Init(platform.get(), QUINTARO_ASSET_DIR);
        Assets::LoadCatalog();
        engine = std::make_unique<Engine>(*platform);
        engine->SetFixedStep(true);
        WireEngine(*engine, data.string());
        RegisterScenes();
        SceneManager::LoadScene("HomeScene");
        SceneManager::ApplyPendingLoad();
        for (int i = 0; i < 180; ++i) engine->Frame();  // the entry transition is over
    }
};
// Built on the first call, before the timed loop starts, and shared by both benchmarks, so the
// second carries on from the frame where the first stopped.
Game& TheGame() {
    static Game g;
    return g;
}

void BM_HomeFrame(benchmark::State& state) {
    auto& g = TheGame();
    std::vector<double> us;
    // Reserving up front keeps push_back from reallocating between the timed frames.
    us.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        g.engine->Frame();
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(us.begin(), us.end());
    // Sorted samples are read by position: with 600 iterations the median is us[300] and the 95th
    // percentile is us[570].
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p95_us"] = us[us.size() * 95 / 100];
    // The two counts describe the last frame only; they are not averages.
    state.counters["draw_cmds"] = static_cast<double>(g.engine->lastDrawList().cmds.size());
    state.counters["vertices"] = static_cast<double>(g.engine->lastDrawList().vertices.size());
}
BENCHMARK(BM_HomeFrame)->Iterations(600)->Unit(benchmark::kMicrosecond);

void BM_HomeFrameRaster(benchmark::State& state) {
    auto& g = TheGame();
    CapturedImage img;
    for (auto _ : state) {
        g.engine->Frame();
        // Capture is timed together with the frame, so the cost of the raster is the difference
        // from BM_HomeFrame. The image is declared outside the loop and reused.
        g.platform->Capture(img);
    }
}
BENCHMARK(BM_HomeFrameRaster)->Iterations(60)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
