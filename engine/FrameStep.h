#pragma once
// One frame of the game, the same for the frame loop and for tests:
//   clock -> input -> HTTP answers -> starts -> updates -> routines -> delayed calls
//   -> systems (services, tweens, animators, particles) -> late updates -> draw -> end-of-frame routines
//   -> present -> deferred destruction -> pending scene load.
// The loop fills in input, drawing and presenting from its platform; tests leave them out.
#include <functional>
#include <string>
#include <vector>

namespace q {

class FrameStep {
public:
    struct System {
        std::string name;
        std::function<void(float deltaTime, float unscaledDeltaTime)> tick;
        std::function<bool()> busy;  // true while it animates (the loop may not sleep)
    };
    struct Hooks {
        std::function<void()> input;    // after the clock, before the behaviours
        std::function<void()> draw;     // after the late updates
        std::function<void()> present;  // after the end-of-frame routines
    };

    // Systems tick in the order added.
    void AddSystem(System system);
    // The engine's own animation systems: tweens, animators, particles.
    void AddAnimationSystems();
    const std::vector<System>& systems() const { return systems_; }

    // Runs one frame of `dt` real seconds. The game clock moves by `dt` capped at Time::maximumDeltaTime and
    // scaled by Time::timeScale; the real clock reads `realNow`, or moves by `dt` when it is negative (fixed
    // steps).
    void Run(double dt, double realNow, const Hooks& hooks = {});

private:
    static void AdvanceClock(double dt, double realNow);
    std::vector<System> systems_;
};

}  // namespace q
