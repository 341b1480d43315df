#pragma once
// One frame of the game without a platform, in the frame loop's order (see engine/Engine.h), for tests that
// drive behaviours, routines, tweens, animators and the service stand-ins directly.
#include <chrono>
#include <thread>

#include "engine/Http.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "sdk/SdkQueue.h"

namespace q::test {

// `realPauseSeconds` lets worker threads (HTTP) make progress in real time first.
inline void StepFrame(double dt = 1.0 / 60, double realPauseSeconds = 0) {
    if (realPauseSeconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(realPauseSeconds));
    Time::deltaTime = Time::unscaledDeltaTime = static_cast<float>(dt);
    Time::timeAsDouble += dt;
    Time::time = static_cast<float>(Time::timeAsDouble);
    Time::unscaledTime += static_cast<float>(dt);
    Time::realtimeSinceStartup += dt;
    ++Time::frameCount;
    Http::Poll();
    World::RunStarts();
    World::RunUpdates();
    World::RunRoutines(false);
    World::RunDelayedCalls();
    SdkQueue::Tick();
    Tweens::Update(Time::deltaTime, Time::unscaledDeltaTime);
    Animators::Update(Time::deltaTime, Time::unscaledDeltaTime);
    ParticleSystem::TickAll(Time::deltaTime);
    World::RunLateUpdates();
    World::RunRoutines(true);
    World::FlushDestroyed();
    SceneManager::ApplyPendingLoad();
}

inline void StepFrames(int n) {
    for (int i = 0; i < n; ++i) StepFrame();
}

}  // namespace q::test
