#include <emscripten.h>

#include <chrono>

#include "engine/Engine.h"
#include "platform/web/WebPlatform.h"

namespace q {
namespace {
struct Loop {
    Engine* engine = nullptr;
    WebPlatform* platform = nullptr;
    bool scripted = false;
    bool firstFrameSeen = false;
    double frameMs = 0;  // time spent in the engine's frames (benchmarks compare it with the native build)
};
Loop g_loop;

// A scripted run steps the fixed 1/60 s clock as fast as the page allows, but gives the browser the rest of
// each animation frame (the canvas shows the run, storage and fetches get their turn).
constexpr double kScriptBudgetMs = 12;

void OneAnimationFrame() {
    Engine& engine = *g_loop.engine;
    auto start = std::chrono::steady_clock::now();
    auto elapsedMs = [&start] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    do {
        engine.Frame();
    } while (g_loop.scripted && !engine.quitting() && elapsedMs() < kScriptBudgetMs);
    g_loop.platform->ShowLatest();
    g_loop.frameMs += elapsedMs();
    if (!g_loop.firstFrameSeen && engine.framesDrawn() > 0) {
        g_loop.firstFrameSeen = true;
        EM_ASM({ if (Module.quintaroFirstFrame) Module.quintaroFirstFrame(); });
    }
    if (engine.quitting()) {
        emscripten_cancel_main_loop();
        ScheduleWebStorageSync();
        EM_ASM({ window.quintaroFrameStats = ({frames: $0, drawn: $1, ms: $2}); },
               static_cast<double>(engine.framesRun()), static_cast<double>(engine.framesDrawn()), g_loop.frameMs);
        if (g_loop.scripted) ReportScriptResult(engine.exitStatus(), "");
        else EM_ASM({ if (Module.quintaroQuit) Module.quintaroQuit(); });
    }
}
}  // namespace

void RunInBrowser(Engine& engine, bool scripted) {
    g_loop.engine = &engine;
    g_loop.platform = static_cast<WebPlatform*>(&engine.platform());
    g_loop.scripted = scripted;
    emscripten_set_main_loop(OneAnimationFrame, 0, 1);
    __builtin_unreachable();
}

void ReportScriptResult(int status, const std::string& failure) {
    EM_ASM({ Module.quintaroScriptDone($0, UTF8ToString($1)); }, status, failure.c_str());
}

}  // namespace q
