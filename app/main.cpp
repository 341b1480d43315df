// Quintaro: flags, settings, the platform, the five scenes, the frame loop.
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/SceneRegistry.h"
#include "app/ScriptCommandList.h"
#include "engine/Assets.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "engine/World.h"
#include "engine/monkey/Monkey.h"
#include "engine/script/ScriptRunner.h"
#include "kit/WalletAudit.h"
#include "platform/Platforms.h"
#include "sdk/OnlineService.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/WebPlatform.h"
#else
#include "platform/common/CurlHttpClient.h"
#include "platform/sdl/SdlPlatform.h"
#endif
#include "platform/common/FrameTimes.h"
#include "shell/GameWiring.h"

namespace fs = std::filesystem;

namespace {
// Holds the parsed command line. A -1 in frames or monkey means the flag was absent, which leaves
// 0 usable as a real count; seeded does the same job for seed, where 0 is a valid value.
struct Options {
    std::string script;
    bool headless = false;
    bool seeded = false;
    uint64_t seed = 0;
    std::string dataDir;
    std::string assetDir;
    std::vector<std::string> sets;
    long frames = -1;     // stop after this many frames (benchmarks)
    bool report = false;  // print start-up time and peak memory (benchmarks)
    bool fullscreen = false;
    long long monkey = -1;      // random input steps to feed (monkey runs)
    int width = 0, height = 0;  // --size: the window's, or the headless screen's (0: the default)
};

// "WxH" with both sides from 64 to 8192 pixels.
bool ParseSize(const std::string& v, int& w, int& h) {
    char* end = nullptr;
    // For "1280x720" the first strtol stops at the x and the second has to end the string, so
    // "1280x720p" is refused, and so is "50x720" because 50 is under 64. w and h are written only
    // on success.
    long x = std::strtol(v.c_str(), &end, 10);
    if (!end || *end != 'x') return false;
    long y = std::strtol(end + 1, &end, 10);
    if (!end || *end || x < 64 || y < 64 || x > 8192 || y > 8192) return false;
    w = static_cast<int>(x);
    h = static_cast<int>(y);
    return true;
}

void Usage() {
    std::fprintf(
        stderr,
        "usage: quintaro [--script FILE] [--headless] [--seed N] [--data-dir DIR] [--set key=value]...\n"
        "                [--assets DIR] [--frames N] [--fullscreen] [--size WxH] [--report] [--monkey STEPS]\n");
}

// Reads the flags from left to right and stops with false at the first bad one. A repeated flag
// overwrites its earlier value, except --set, which collects. Asking for help also returns false,
// so main prints the usage and exits with 2.
bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the flag's value and moves i past it, so the loop does not
        // read the value as a flag. False when the flag is the last argument.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--script") {
            if (!value(o.script)) return false;
        } else if (a == "--headless")
            o.headless = true;
        else if (a == "--fullscreen")
            o.fullscreen = true;
        else if (a == "--size") {
            if (!value(v) || !ParseSize(v, o.width, o.height)) return false;
        } else if (a == "--report")
            o.report = true;
        else if (a == "--seed") {
            if (!value(v)) return false;
            char* end = nullptr;
            o.seed = std::strtoull(v.c_str(), &end, 10);
            if (!end || *end) return false;
            o.seeded = true;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--assets") {
            if (!value(o.assetDir)) return false;
        } else if (a == "--set") {
            if (!value(v)) return false;
            o.sets.push_back(v);
        } else if (a == "--frames") {
            if (!value(v)) return false;
            o.frames = std::atol(v.c_str());
        } else if (a == "--monkey") {
            if (!value(v)) return false;
            char* end = nullptr;
            o.monkey = std::strtoll(v.c_str(), &end, 10);
            // A negative count is refused because a value below 0 tells main that there is no
            // monkey run; 0 still selects one.
            if (!end || *end || o.monkey < 0) return false;
        } else if (a == "--help" || a == "-h")
            return false;
        else {
            std::fprintf(stderr, "unknown option: %s\n", a.c_str());
            return false;
        }
    }
    return true;
}

// The first source that answers wins: --assets, then in a native build the QUINTARO_ASSETS
// variable, the folder beside the binary and the compiled-in default.
std::string FindAssets(const Options& o, const char* argv0) {
    if (!o.assetDir.empty()) return o.assetDir;
#ifdef __EMSCRIPTEN__
    (void)argv0;
    return "/assets";  // packed into the page's data file
#else
    if (const char* env = std::getenv("QUINTARO_ASSETS")) return env;
    // Beside the binary first (an installed or copied game), then the build tree's folder.
    std::error_code ec;
    // The link names the running binary wherever it was started from; argv[0] stands in when the
    // link cannot be read. The error_code forms report failures without throwing.
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0, ec);
    if (fs::is_directory(exe.parent_path() / "assets", ec)) return (exe.parent_path() / "assets").string();
    return QUINTARO_DEFAULT_ASSET_DIR;
#endif
}
}  // namespace

int main(int argc, char** argv) {
    using namespace q;
    const auto started = std::chrono::steady_clock::now();
    Options opt;
    if (!Parse(argc, argv, opt)) {
        Usage();
        return 2;
    }
    bool scripted = !opt.script.empty();
    bool monkeying = opt.monkey >= 0;
    if (monkeying && scripted) {
        std::fprintf(stderr, "quintaro: --monkey and --script do not go together\n");
        return 2;
    }
    // A monkey run is headless and repeatable: the same seed plays the same run.
    if (monkeying) {
        opt.headless = true;
        // Without --seed a monkey run uses seed 1; the same seed goes to both Random and the
        // Monkey.
        if (!opt.seeded) opt.seed = 1, opt.seeded = true;
    }

    std::string assets = FindAssets(opt, argv[0]);
    // Settings are applied in this order: the file, the environment, then each --set as given.
    // That is finished before the first setting is read below, such as render.driver for the
    // window.
    Settings::LoadFile((fs::path(assets) / "data" / "settings.json").string());
    Settings::ApplyEnvironment();
    for (auto& s : opt.sets)
        if (!Settings::ApplyOverride(s)) return 2;

#ifdef __EMSCRIPTEN__
    // Served by the game's own server, the page's origin is the service; a scripted run names one itself.
    if (!scripted && Settings::Get("services.host").empty()) Settings::Set("services.host", PageOrigin());
#endif
    Random::Seed(opt.seeded ? opt.seed
                            : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));

    std::unique_ptr<Platform> platform;
#ifdef __EMSCRIPTEN__
    // The page is the window, scripted runs included (they show in the canvas).
    platform = WebPlatform::Create();
    if (!platform) {
        ReportScriptResult(1, "the page cannot draw (no WebGL)");
        return 1;
    }
    std::string dataDir = opt.dataDir.empty() ? WebDataDir() : opt.dataDir;
#else
    if (opt.headless) {
        platform = opt.width > 0 ? CreateHeadlessPlatform(opt.width, opt.height) : CreateHeadlessPlatform();
    } else {
        SdlOptions window;
        window.fullscreen = opt.fullscreen;
        window.renderer = Settings::Get("render.driver", "auto");
        if (opt.width > 0) window.width = opt.width, window.height = opt.height;
        platform = CreateSdlPlatform(window);
    }
    if (!platform) {
        std::fprintf(stderr, "quintaro: no display could be opened (use --headless for runs without a window)\n");
        return 1;
    }
    std::string dataDir = opt.dataDir.empty() ? DefaultDataDir() : opt.dataDir;
#endif
    std::error_code ec;
    // The folder has to exist before the store's file is opened in it. A folder that is already
    // there is no error.
    fs::create_directories(dataDir, ec);
#ifdef __EMSCRIPTEN__
    Prefs::SetOnCommit(ScheduleWebStorageSync);
    Prefs::SetOnChange(MirrorWebPrefsChange);
#endif
    Prefs::Open((fs::path(dataDir) / "prefs.sqlite3").string());
#ifdef __EMSCRIPTEN__
    RestoreWebPrefsMirror();
#endif
    Prefs::SetAutoCheckpoint(Settings::GetInt("prefs.checkpointPages", Prefs::kCheckpointPages));
#ifdef __EMSCRIPTEN__
    auto http = CreateFetchHttpClient();
#else
    auto http = CreateHttpClient();
    // An answer that arrives while the window sleeps wakes the frame loop.
    http->SetOnAnswer([] { SdlPlatform::WakeUp(); });
#endif
    // Http is handed a plain pointer while main keeps ownership, which is why the client is unset
    // again before main returns.
    Http::SetClient(http.get());
    Assets::Init(platform.get(), assets);
    Assets::LoadCatalog();

    // Built after the platform it refers to and so destroyed before it, since locals go in reverse
    // order.
    Engine engine(*platform);
    // SIGTERM and Ctrl-C ask the engine to quit instead of killing the process, so the shutdown
    // steps at the end of main still run.
    std::signal(SIGTERM, [](int) { Engine::QuitFromSignal(); });
    std::signal(SIGINT, [](int) { Engine::QuitFromSignal(); });
    // Headless runs and those driven by a script or the monkey advance by a fixed step, not by the
    // time that really passed.
    engine.SetFixedStep(opt.headless || scripted || monkeying);
#ifdef __EMSCRIPTEN__
    // A scripted run in the page keeps the headless runs' clocks: the device's calendar steps with the frames.
    if (scripted) {
        Clock::SetSteppedStart(
            std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
    }
#endif
    // Wiring and scene registration come before the LoadScene call below, which asks for HomeScene
    // by its name.
    WireEngine(engine, dataDir);
    RegisterScenes();

    ScriptRunner runner(engine);
    if (scripted) {
        RegisterAllScriptCommands();
        if (!runner.Load(opt.script)) {
            std::fprintf(stderr, "%s\n", runner.error().c_str());
#ifdef __EMSCRIPTEN__
            ReportScriptResult(2, runner.error());
#endif
            return 2;
        }
        engine.SetFrameDriver([&runner] { runner.Step(); });
    }

    // Stays null unless --monkey was given; the choice of run loop below tests it. audit lives out
    // here because its movement count is printed after the run.
    std::unique_ptr<Monkey> monkey;
    WalletAudit audit;
    if (monkeying) {
        monkey = std::make_unique<Monkey>(engine, static_cast<uint64_t>(opt.monkey), opt.seed);
        // The buttons that end the program; everything else is fair game.
        monkey->Avoid("BtnQuitConfirm");
        monkey->Avoid("BtnQuitGame");
        monkey->AddCheck("wallet", [&audit] { return audit(); });
        engine.SetFrameDriver([&monkey] { monkey->Step(); });
    }

    // LoadScene only leaves a pending request; applying it here puts the home scene in place
    // before the first frame.
    SceneManager::LoadScene("HomeScene");
    SceneManager::ApplyPendingLoad();
    if (opt.report) {
        // The first frame is the home screen as the player first sees it.
        engine.Frame();
        // Milliseconds since main began, so settings, platform and asset start-up are included.
        // The frame just run is outside the --frames count: --report --frames 100 runs up to 101.
        auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        std::printf("first-frame-ms %.1f\n", ms);
    }
#ifdef __EMSCRIPTEN__
    RunInBrowser(engine, scripted);  // the browser runs the frames from here on; main's locals stay alive
#endif
    int status;
    if (monkey) {
        status = engine.Run();
        // Fewer steps than asked for with no failure means that something else ended the run, such
        // as a signal.
        if (monkey->stepsDone() < static_cast<uint64_t>(opt.monkey) && monkey->failure().empty())
            std::fprintf(stderr, "monkey: stopped after %llu steps, every check held\n",
                         static_cast<unsigned long long>(monkey->stepsDone()));
        std::fprintf(stderr, "monkey: %llu coin movements in the ledger\n",
                     static_cast<unsigned long long>(audit.movements()));
    } else if (opt.frames >= 0) {
        // Stops early if the game quits; --frames 0 runs none here and goes straight on to the
        // shutdown.
        for (long i = 0; i < opt.frames && !engine.quitting(); ++i) engine.Frame();
        status = engine.exitStatus();
    } else {
        status = engine.Run();
    }
    OnlineService::SealEvents();  // the run's last events leave with the next start's first send
    if (opt.report) {
        rusage ru{};
        getrusage(RUSAGE_SELF, &ru);
        // Linux gives ru_maxrss in kilobytes, so 204800 prints as 200.0.
        std::printf("peak-rss-mb %.1f\n", static_cast<double>(ru.ru_maxrss) / 1024.0);
        std::printf("frames-run %ld frames-drawn %ld\n", engine.framesRun(), engine.framesDrawn());
    }
    if (FrameTimes::Any()) FrameTimes::Print(stdout);
    // The world goes first, while the assets, the HTTP client and the store that its objects may
    // use are still there; the store closes last.
    World::Clear();
    Assets::Shutdown();
    Http::SetClient(nullptr);
    Prefs::Close();
    return status;
}
