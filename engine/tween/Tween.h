#pragma once
// The tween engine: one manager, ticked by the frame loop, running property tweens, timers and sequences.
//
// A tween is reached through a TweenHandle, a checked id: once the tween is gone (completed, killed, or its
// target destroyed) the handle is inert and every call on it does nothing.
//
// Ownership: a tween bound to a target object is killed, without callbacks, as soon as that object is
// destroyed, and no callback ever runs for a dead target. A tween with no target (the explicit exception) is
// killed the same way at every scene load. Behaviours bind theirs to their own object (Behaviour::CreateSequence,
// Behaviour::DelayedCall); a tween nested in a sequence lives as long as the sequence.
//
// Timing: a tween advances by the frame's scaled (or unscaled) step on every tick after it was created,
// including the tick of the frame it was created in; tweens created during a tick start on the next one.
// After its delay it captures its start value, and it completes on the tick that reaches its duration, with
// the end value set exactly.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

namespace q {

enum class LoopType {
    Restart,      // every loop starts again from the start value
    Yoyo,         // every other loop plays backwards
    Incremental,  // every loop continues from where the previous one ended
};

namespace tween_detail {
struct Core;
}

class TweenHandle {
public:
    TweenHandle() = default;
    uint64_t id() const { return id_; }

    // Settings (effective before the tween starts; ignored on an inert handle).
    TweenHandle SetEase(Ease ease, float overshootOrAmplitude = kEaseDefault, float period = kEaseDefault) const;
    TweenHandle SetEase(const AnimationCurve& curve) const;
    TweenHandle SetDelay(float seconds) const;
    // `loops` -1 repeats forever; 0 and 1 both play once.
    TweenHandle SetLoops(int loops, LoopType type = LoopType::Restart) const;
    // Run on unscaled time (keeps going while the game is paused by the time scale).
    TweenHandle SetUpdate(bool unscaledTime) const;
    // The end value is an offset from the start value.
    TweenHandle SetRelative(bool relative = true) const;
    // When false the tween stays (at its end, complete) after it completes, until it is killed.
    TweenHandle SetAutoKill(bool autoKill) const;
    // Binds the tween to `target`: it dies with it. Shortcuts bind their own target.
    TweenHandle SetTarget(GameObject* target) const;
    // Plays backwards: from the end value (or from `value`) to the value the property has now, which is set
    // at once. Property tweens only.
    TweenHandle From(bool relative = false) const;
    TweenHandle From(float value) const;
    TweenHandle From(Vector2 value) const;
    TweenHandle From(Vector3 value) const;
    TweenHandle From(Color value) const;

    // Callbacks. OnStart runs once, when the tween first plays after its delay; OnUpdate after every change;
    // OnStepComplete at the end of every loop; OnComplete at the end; OnKill when it dies (not when its target
    // died). A callback may start, kill or complete any tween, itself included.
    TweenHandle OnStart(std::function<void()> fn) const;
    TweenHandle OnUpdate(std::function<void()> fn) const;
    TweenHandle OnStepComplete(std::function<void()> fn) const;
    TweenHandle OnComplete(std::function<void()> fn) const;
    TweenHandle OnKill(std::function<void()> fn) const;

    // Control. Calls on a tween nested in a sequence are ignored: the sequence drives it.
    void Kill(bool complete = false) const;
    // Jumps to the end as if played there (callbacks on the way run), then completes.
    void Complete() const;
    void Pause() const;
    void Play() const;
    // Jumps to `position` seconds (loops counted, delay not); the end counts as Complete().
    void Goto(float position, bool andPlay = false) const;

    // Queries.
    bool IsActive() const;                           // alive (not killed, not completed away)
    bool IsComplete() const;                         // reached its end (only seen when auto-kill is off)
    bool IsPlaying() const;                          // alive and not paused
    float Duration(bool includeLoops = true) const;  // -1 for endless loops
    float Elapsed(bool includeLoops = true) const;
    int CompletedLoops() const;

    bool operator==(const TweenHandle&) const = default;
    explicit operator bool() const { return IsActive(); }

protected:
    friend class Tweens;
    explicit TweenHandle(uint64_t id) : id_(id) {}
    tween_detail::Core* Get() const;
    uint64_t id_ = 0;
};

// A timeline of tweens, intervals and callbacks, itself a tween (loops, yoyo, delay, callbacks, kill).
// Children are added before the sequence first plays; a tween put into a sequence belongs to it from then on
// (its delay becomes part of its place, endless loops become one loop).
class Sequence : public TweenHandle {
public:
    Sequence() = default;
    // A new sequence owned by `owner` (it dies with it; nullptr: it dies at the next scene load); with
    // `autoPlay` false it waits for Play() (e.g. a queue that starts it later).
    static Sequence Create(GameObject* owner, bool autoPlay = true);

    // After everything added so far.
    Sequence Append(TweenHandle t) const;
    // At the same place as the last item appended or inserted.
    Sequence Join(TweenHandle t) const;
    Sequence Insert(float atTime, TweenHandle t) const;
    Sequence AppendInterval(float seconds) const;
    // Shifts everything added so far later by `seconds`.
    Sequence PrependInterval(float seconds) const;
    Sequence AppendCallback(std::function<void()> fn) const;
    Sequence InsertCallback(float atTime, std::function<void()> fn) const;

private:
    friend class Tweens;
    explicit Sequence(uint64_t id) : TweenHandle(id) {}
};

class Tweens {
public:
    // The frame loop's tick.
    static void Update(float deltaTime, float unscaledDeltaTime);
    // Tweens alive and not nested in a sequence.
    static int ActiveCount();
    // True while any tween would change something on the next tick (the frame loop may not sleep).
    static bool Busy();

    // `complete` first sends each to its end (with callbacks).
    static void KillAll(bool complete = false);
    static int Kill(GameObject* target, bool complete = false);
    static int Complete(GameObject* target);
    static bool IsTweening(GameObject* target);
    // Kills, without callbacks, every tween whose target has died; with `unbound` also those with no target
    // (run at every scene load).
    static int KillDetached(bool unbound);
    // Live top-level tweens per target object id; those with no target are counted under id 0. A target that
    // has died still has its tweens counted until they are swept (an orphan).
    static std::vector<std::pair<uint64_t, int>> CountByTarget();

    // The generator behind shakes: values in [0, 1). Reseeding makes shakes repeat exactly.
    static void SeedRandom(uint64_t seed);
    static void SetRandom(std::function<float()> value01);  // empty restores the built-in generator
    static float RandomValue();

    // Internal: used by the shortcuts to create tweens.
    static TweenHandle Add(std::unique_ptr<tween_detail::Core> core);
    static tween_detail::Core* Find(uint64_t id);
};

}  // namespace q
