#pragma once
// Inside of the tween engine (not for game code): the tween records the manager owns.
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Gradient.h"
#include "engine/tween/Tween.h"

namespace q::tween_detail {

using Value = std::array<float, 4>;

struct Core {
    virtual ~Core() = default;

    uint64_t id = 0;
    ObjectHandle target;
    bool hasTarget = false;
    Core* parent = nullptr;  // the sequence it belongs to

    float duration = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    float delay = 0;
    bool unscaled = false;
    bool autoKill = true;
    Ease ease = Ease::OutQuad;
    float overshoot = kEaseDefault;
    float period = kEaseDefault;
    std::unique_ptr<AnimationCurve> curve;  // replaces `ease` when set

    double delayElapsed = 0;
    double position = 0;  // seconds played, loops counted, delay not
    int completedLoops = 0;
    bool playing = true;
    bool started = false;
    bool complete = false;
    bool killed = false;
    bool rendered = false;  // drawn at least once since it (re)started

    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    bool TargetAlive() const { return !hasTarget || target.Get() != nullptr; }
    bool Infinite() const { return loops < 0; }
    int LoopCount() const { return loops < 1 ? 1 : loops; }
    // Seconds of all loops; infinite for endless loops.
    double FullDuration() const {
        if (duration <= 0) return 0.0;
        if (loops < 0) return std::numeric_limits<double>::infinity();
        return static_cast<double>(duration) * LoopCount();
    }
    float Eased(float t) const {
        return curve ? curve->EvaluateNormalized(t) : EaseEvaluate(ease, t, overshoot, period);
    }

    virtual bool IsSequence() const { return false; }
    // First play: capture start values.
    virtual void Startup() {}
    // Shows the state at eased progress `e` of loop `loopIndex`.
    virtual void Apply(float e, int loopIndex) = 0;
    // Property tweens can be turned around (From).
    virtual bool SetFrom(const Value*, bool) { return false; }
};

// Float / vector / colour property through a getter and a setter.
struct ValueCore : Core {
    int dims = 1;
    std::function<void(float*)> get;
    std::function<void(const float*)> set;
    Value endInput{}, start{}, end{};
    bool relative = false;
    bool fromSet = false;        // From(): start and end fixed when it was called
    bool shortestAngle = false;  // rotations: each axis takes the short way round

    void Startup() override;
    void Apply(float e, int loopIndex) override;
    bool SetFrom(const Value* value, bool relativeFrom) override;
};

// Colour along a gradient.
struct GradientCore : Core {
    Gradient gradient;
    std::function<void(const Color&)> set;
    void Apply(float e, int) override { set(gradient.Evaluate(e)); }
};

// Random jitter around the start value that dies down and returns to it.
struct ShakeCore : Core {
    std::function<void(float*)> get;
    std::function<void(const float*)> set;
    Vector3 strength{1, 1, 1};
    int vibrato = 10;
    float randomness = 90;
    bool fadeOut = true;
    Vector3 origin;
    std::vector<Vector3> points;  // offsets at evenly spaced times; the last is zero
    void Startup() override;
    void Apply(float e, int loopIndex) override;
};

// A kick towards `punch` that springs back and forth around the start value and settles on it.
struct PunchCore : Core {
    std::function<void(float*)> get;
    std::function<void(const float*)> set;
    Vector3 punch;
    int vibrato = 10;
    float elasticity = 1;
    int swings = 1;
    Vector3 origin;
    void Startup() override;
    void Apply(float e, int loopIndex) override;
};

// Only time passes (timers, delayed calls).
struct TimerCore : Core {
    void Apply(float, int) override {}
};

struct SequenceCore : Core {
    struct Item {
        double at = 0;
        Core* child = nullptr;  // or a callback
        std::function<void()> callback;
    };
    std::vector<Item> items;
    double lastInsert = 0;
    double lastContent = -1;  // content time last drawn; -1 before the start
    int lastLoop = 0;
    bool IsSequence() const override { return true; }
    void Apply(float e, int loopIndex) override;
    void Rewind();
    void RenderContent(double from, double to);
};

// Draws core `c` at `position` (clamped to its length); fires callbacks when `callbacks`. Completing does not
// kill: the caller decides.
void Render(Core& c, double position, bool callbacks);
// Runs a callback slot safely (the callback may replace or clear it, or kill its tween).
void Fire(Core& c, std::function<void()> Core::*slot);
void StartCore(Core& c, bool callbacks);

}  // namespace q::tween_detail
