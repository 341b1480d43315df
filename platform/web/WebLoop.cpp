#include <emscripten.h>

#include <chrono>

#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "platform/common/FrameTimes.h"
#include "platform/web/WebPlatform.h"

namespace q {
namespace {
struct Loop {
    Engine* engine = nullptr;
    WebPlatform* platform = nullptr;
    bool scripted = false;
    bool firstFrameSeen = false;
    long drawnBeforeScene = 0;  // frames drawn while the first scene still waited for its pictures (blank)
    // Where the time goes (benchmarks compare it with the native build): the engine's frames, and drawing
    // and presenting the picture shown.
    double frameMs = 0;
    double showMs = 0;
    long shows = 0;
    // The same inside the scripted run's bench phases only (scene entry and its uploads left out).
    long phaseFrames = 0;
    double phaseFrameMs = 0;
    double phaseShowMs = 0;
    long phaseShows = 0;
};
Loop g_loop;

// A scripted run steps the fixed 1/60 s clock as fast as the page allows, but gives the browser the rest of
// each animation frame (the canvas shows the run, storage and fetches get their turn). While a fetch is out it
// steps once an animation frame, about as fast as real time: the browser answers only between animation
// frames, and a script's `wait` must cover the round trip as it does on the desktop. Inside a bench phase it
// steps once an animation frame too, as a player's page does, so the page's tasks are a player's.
constexpr double kScriptBudgetMs = 12;

void OneAnimationFrame() {
    Engine& engine = *g_loop.engine;
    auto start = std::chrono::steady_clock::now();
    auto elapsedMs = [&start] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    do {
        const bool inPhase = FrameTimes::InPhase();
        const double before = elapsedMs();
        engine.Frame();
        if (inPhase) {
            ++g_loop.phaseFrames;
            g_loop.phaseFrameMs += elapsedMs() - before;
        }
    } while (g_loop.scripted && !engine.quitting() && !FetchesInFlight() && !FrameTimes::InPhase() &&
             elapsedMs() < kScriptBudgetMs);
    double stepped = elapsedMs();
    g_loop.platform->ShowLatest();
    const double shown = elapsedMs() - stepped;
    g_loop.frameMs += stepped;
    g_loop.showMs += shown;
    ++g_loop.shows;
    if (FrameTimes::InPhase()) {
        g_loop.phaseShowMs += shown;
        ++g_loop.phaseShows;
    }
    // The first frame the page shows is the first scene's: the blank ones before it (its pictures still with
    // the browser's decoder) stay behind the loading bar.
    if (SceneManager::ActiveSceneName().empty()) g_loop.drawnBeforeScene = engine.framesDrawn();
    if (!g_loop.firstFrameSeen && engine.framesDrawn() > g_loop.drawnBeforeScene) {
        g_loop.firstFrameSeen = true;
        // clang-format off
        EM_ASM({ if (Module.quintaroFirstFrame) Module.quintaroFirstFrame(); });
        // clang-format on
    } else {
        // The page has no thread to decode pictures beside the frames: the browser's decodes become textures
        // a few a frame (or, where it cannot decode, one picture is decoded here a frame), so a scene waiting
        // for its pictures finds them in instead of making them all in its first frame.
        g_loop.platform->DecodeOnePictureAhead();
        if (g_loop.firstFrameSeen) g_loop.platform->OpenOneTrackAhead();
    }
    if (engine.quitting()) {
        emscripten_cancel_main_loop();
        ScheduleWebStorageSync();
        // clang-format off
        EM_ASM({ window.quintaroFrameStats = ({frames: $0, frameMs: $1, shows: $2, showMs: $3,
                                               phase: {frames: $4, frameMs: $5, shows: $6, showMs: $7}}); },
               static_cast<double>(engine.framesRun()), g_loop.frameMs, static_cast<double>(g_loop.shows),
               g_loop.showMs, static_cast<double>(g_loop.phaseFrames), g_loop.phaseFrameMs,
               static_cast<double>(g_loop.phaseShows), g_loop.phaseShowMs);
        // clang-format on
        if (g_loop.scripted) ReportScriptResult(engine.exitStatus(), "");
        // clang-format off
        else EM_ASM({ if (Module.quintaroQuit) Module.quintaroQuit(); });
        // clang-format on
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
    // clang-format off
    EM_ASM({ Module.quintaroScriptDone($0, UTF8ToString($1)); }, status, failure.c_str());
    // clang-format on
}

}  // namespace q
