/*
 * Runs the main loop. Frame() works out the time step and hands step_ three hooks: input gathers
 * events, draw renders only when there is a reason to, and present serves captures and notes
 * whether the frame was idle. Between frames Run() sleeps in the platform only if that frame was
 * idle and Busy() finds nothing due, and then for at most kMaxSleep.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "engine/Http.h"
#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace q {
namespace {
Engine* g_current = nullptr;
std::atomic<bool> g_quitSignal{false};
constexpr double kFixedStep = 1.0 / 60.0;
// Even a still screen runs a frame this often, so polled state (countdowns, clocks) stays fresh.
constexpr double kMaxSleep = 0.25;
}  // namespace

Engine::Engine(Platform& platform) : platform_(platform) { g_current = this; }
Engine::~Engine() {
    // A later engine may have taken over as current; its pointer must stay.
    if (g_current == this) g_current = nullptr;
}
Engine* Engine::Current() { return g_current; }

void Engine::SetInputHandler(std::function<void(const std::vector<InputEvent>&)> h) { inputHandler_ = std::move(h); }
void Engine::SetDrawListBuilder(std::function<void(DrawList&)> b) { drawListBuilder_ = std::move(b); }
void Engine::SetFrameDriver(std::function<void()> d) { frameDriver_ = std::move(d); }
void Engine::QueueEvent(InputEvent e) { queued_.push_back(std::move(e)); }
void Engine::RequestCapture(std::function<void(const CapturedImage&)> fn) { captures_.push_back(std::move(fn)); }

// Sets only an atomic flag, as little else is allowed in a signal handler; Run() turns it into a
// Quit before its next frame.
void Engine::QuitFromSignal() { g_quitSignal = true; }

void Engine::Quit(int status) {
    // The first status wins; later calls do not change it.
    if (!quit_) exitStatus_ = status;
    quit_ = true;
}

void Engine::Frame() {
    ++framesRun_;
    double dt, realNow = -1;
    if (fixedStep_) {
        platform_.Advance(kFixedStep);
        dt = kFixedStep;
    } else {
        realNow = platform_.Seconds();
        // The first frame has no earlier reading, so it gets one nominal step.
        dt = lastClock_ < 0 ? kFixedStep : realNow - lastClock_;
        lastClock_ = realNow;
    }
    bool draw = false;
    uint64_t digest = 0;
    FrameStep::Hooks hooks;
    hooks.input = [this] {
        events_.clear();
        platform_.PollEvents(events_);
        // Moved out first, so that a function added while these run waits for the next frame.
        auto once = std::move(nextFrame_);
        nextFrame_.clear();
        for (auto& fn : once) fn(*this);
        if (frameDriver_) frameDriver_();
        // Merged after the frame driver, so events it queues reach Input in this same frame.
        events_.insert(events_.end(), queued_.begin(), queued_.end());
        queued_.clear();
        for (auto& e : events_)
            if (e.type == InputEvent::Type::Quit) Quit(0);
        Input::BeginFrame(events_);
        if (inputHandler_) inputHandler_(events_);
    };
    // An unchanged frame is not drawn again unless someone wants to see it.
    hooks.draw = [&] {
        drawList_.Clear();
        if (drawListBuilder_) drawListBuilder_(drawList_);
        digest = drawList_.Digest();
        // A pending capture forces a draw, so that it shows this frame's contents.
        draw = forceDraw_ || digest != lastDigest_ || !captures_.empty() || platform_.Headless();
        if (draw) {
            platform_.Render(drawList_);
            ++framesDrawn_;
        }
    };
    hooks.present = [&] {
        if (!captures_.empty()) {
            CapturedImage img;
            bool ok = platform_.Capture(img);
            auto pending = std::move(captures_);
            captures_.clear();
            // A failed capture still calls each callback, with an empty image.
            for (auto& fn : pending) fn(ok ? img : CapturedImage{});
        }
        if (draw) platform_.Present();
        idle_ = !draw && events_.empty();
        forceDraw_ = false;
        lastDigest_ = digest;
    };
    step_.Run(dt, realNow, hooks);
}

bool Engine::Busy(double& waitSeconds) {
    waitSeconds = kMaxSleep;
    if (!queued_.empty() || !nextFrame_.empty() || !captures_.empty() || SceneManager::LoadPending() || Http::Busy())
        return true;
    for (auto& s : step_.systems())
        if (s.busy && s.busy()) return true;
    double scaledDue, realDue;
    if (World::NeedsEveryFrame(scaledDue, realDue)) return true;
    // Scaled time left is turned into real time: 0.1 s at timeScale 0.5 is a wait of 0.2 s. At
    // timeScale 0 scaled timers stand still and are left out, which also avoids dividing by zero.
    if (std::isfinite(scaledDue) && Time::timeScale > 0)
        waitSeconds = std::min(waitSeconds, (scaledDue - Time::timeAsDouble) / Time::timeScale);
    if (std::isfinite(realDue)) waitSeconds = std::min(waitSeconds, realDue - Time::realtimeSinceStartup);
    return waitSeconds <= 0;
}

int Engine::Run() {
    while (!quit_) {
        if (g_quitSignal) Quit(0);
        Frame();
        // Fixed-step runs go straight on to the next frame and never sleep.
        if (quit_ || fixedStep_) continue;
        double wait;
        // Sleep only after a frame that changed nothing on screen and with nothing about to move.
        if (lastFrameIdle() && !Busy(wait)) platform_.WaitForEvent(wait);
    }
    return exitStatus_;
}

}  // namespace q
