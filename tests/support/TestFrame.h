#pragma once
// The game's frame step without a platform (no input, no drawing), with the systems the game ticks, for tests
// that drive behaviours, routines, tweens, animators and the service stand-ins directly.
#include <chrono>
#include <thread>

#include "engine/FrameStep.h"
#include "sdk/OnlineService.h"
#include "sdk/SdkQueue.h"

namespace q::test {

inline FrameStep& TestFrameStep() {
    static FrameStep step = [] {
        FrameStep s;
        s.AddSystem({"services", [](float, float) { SdkQueue::Tick(); }, [] { return SdkQueue::Busy(); }});
        s.AddSystem({"online", [](float, float) { OnlineService::Tick(); }, [] { return OnlineService::Busy(); }});
        s.AddAnimationSystems();
        return s;
    }();
    return step;
}

// `realPauseSeconds` lets worker threads (HTTP) make progress in real time first.
inline void StepFrame(double dt = 1.0 / 60, double realPauseSeconds = 0) {
    if (realPauseSeconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(realPauseSeconds));
    TestFrameStep().Run(dt, -1);
}

inline void StepFrames(int n) {
    for (int i = 0; i < n; ++i) StepFrame();
}

}  // namespace q::test
