/*
 * Moves the shared Time values forward, then runs the stages of one frame in a fixed order. The
 * stages take no results from each other directly; they meet in static state such as Time and
 * World, so moving a call changes what later stages see.
 */
#include "engine/FrameStep.h"

#include <algorithm>

#include "engine/Http.h"
#include "engine/Prefs.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/tween/Tween.h"

namespace q {

void FrameStep::AddSystem(System system) { systems_.push_back(std::move(system)); }

void FrameStep::AddAnimationSystems() {
    AddSystem({"tweens", [](float dt, float udt) { Tweens::Update(dt, udt); }, [] { return Tweens::Busy(); }});
    AddSystem({"animators", Animators::Update, Animators::AnyPlaying});
    AddSystem(
        {"particles", [](float dt, float) { ParticleSystem::TickAll(dt); }, [] { return ParticleSystem::AnyAlive(); }});
}

void FrameStep::AdvanceClock(double dt, double realNow) {
    // Keeps a stall from making the game leap: with a cap of 0.1 and timeScale 0.5, a dt of 0.5
    // gives unscaledDeltaTime 0.1 and deltaTime 0.05, while a negative realNow still adds the full
    // 0.5 to the real clock.
    double capped = std::min(dt, static_cast<double>(Time::maximumDeltaTime));
    Time::unscaledDeltaTime = static_cast<float>(capped);
    Time::deltaTime = static_cast<float>(capped * Time::timeScale);
    Time::unscaledTime += Time::unscaledDeltaTime;
    // Summed as a double and narrowed afterwards, so float rounding does not pile up over a long
    // run.
    Time::timeAsDouble += capped * Time::timeScale;
    Time::time = static_cast<float>(Time::timeAsDouble);
    Time::realtimeSinceStartup = realNow < 0 ? Time::realtimeSinceStartup + dt : realNow;
    ++Time::frameCount;
}

void FrameStep::Run(double dt, double realNow, const Hooks& hooks) {
    AdvanceClock(dt, realNow);
    if (hooks.input) hooks.input();

    Http::Poll();
    World::RunStarts();
    World::RunUpdates();
    World::RunRoutines(false);
    World::RunDelayedCalls();
    for (auto& s : systems_)
        if (s.tick) s.tick(Time::deltaTime, Time::unscaledDeltaTime);
    World::RunLateUpdates();

    if (hooks.draw) hooks.draw();
    World::RunRoutines(true);
    if (hooks.present) hooks.present();

    // Changes that met a lock or a full disk are tried again without waiting for another change.
    Prefs::RetryUnsaved();
    World::FlushDestroyed();
    // Tweens of objects that just died go with them, so nothing is left pointing at them.
    Tweens::KillDetached(false);
    SceneManager::ApplyPendingLoad();
}

}  // namespace q
