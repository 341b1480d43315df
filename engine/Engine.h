#pragma once
// The frame loop: one FrameStep (engine/FrameStep.h) a frame, with the platform's input, drawing and
// presenting in it. In a window it steps real time and sleeps while nothing moves; headless and scripted
// runs step 1/60 s.
#include <functional>
#include <string>
#include <vector>

#include "engine/DrawList.h"
#include "engine/FrameStep.h"
#include "engine/Platform.h"

namespace q {

class Engine {
public:
    using System = FrameStep::System;

    explicit Engine(Platform& platform);
    ~Engine();
    static Engine* Current();

    Platform& platform() { return platform_; }

    // Wiring done by the app.
    void AddSystem(System system) { step_.AddSystem(std::move(system)); }
    void AddAnimationSystems() { step_.AddAnimationSystems(); }
    void SetInputHandler(std::function<void(const std::vector<InputEvent>&)> handler);
    void SetDrawListBuilder(std::function<void(DrawList&)> builder);
    // Runs before the updates of each frame (scripted runs drive the game from here).
    void SetFrameDriver(std::function<void()> driver);
    // Runs `fn` once at the start of the next frame, before the frame driver.
    void SetFrameDriverOnce(std::function<void(Engine&)> fn) { nextFrame_.push_back(std::move(fn)); }

    // Fixed 1/60 s steps instead of real time (headless and scripted runs).
    void SetFixedStep(bool fixed) { fixedStep_ = fixed; }
    bool fixedStep() const { return fixedStep_; }

    // Events to feed into this frame's input (when queued by the frame driver) or the next one's, as if the
    // platform had sent them, in the order queued.
    void QueueEvent(InputEvent e);
    bool HasQueuedInput() const { return !queued_.empty(); }
    // `fn` gets the next frame as the player sees it (after drawing, before presenting).
    void RequestCapture(std::function<void(const CapturedImage&)> fn);

    void Frame();
    // Runs frames until Quit(); returns the exit status.
    int Run();
    void Quit(int status = 0);
    // Safe to call from a signal handler: the loop quits at the end of the current frame.
    static void QuitFromSignal();
    bool quitting() const { return quit_; }
    int exitStatus() const { return exitStatus_; }

    // Figures of the last frame, for benchmarks.
    const DrawList& lastDrawList() const { return drawList_; }
    long framesDrawn() const { return framesDrawn_; }
    long framesRun() const { return framesRun_; }
    bool lastFrameIdle() const { return idle_; }

    // Forces the next frame to be drawn (e.g. after the window was exposed).
    void Invalidate() { forceDraw_ = true; }

private:
    bool Busy(double& waitSeconds);

    Platform& platform_;
    FrameStep step_;
    std::function<void(const std::vector<InputEvent>&)> inputHandler_;
    std::function<void(DrawList&)> drawListBuilder_;
    std::function<void()> frameDriver_;
    std::vector<std::function<void(Engine&)>> nextFrame_;
    std::vector<InputEvent> queued_;
    std::vector<InputEvent> events_;
    std::vector<std::function<void(const CapturedImage&)>> captures_;
    DrawList drawList_;
    uint64_t lastDigest_ = 0;
    bool fixedStep_ = false;
    bool quit_ = false;
    bool forceDraw_ = true;
    bool idle_ = false;
    int exitStatus_ = 0;
    double lastClock_ = -1;
    long framesDrawn_ = 0;
    long framesRun_ = 0;
};

}  // namespace q
