/*
 * Switches a behaviour on and off, owns its coroutines and queues its delayed calls. SetEnabled
 * runs the life-cycle callbacks only while the object is active, with flags that make Awake a
 * one-time call. Routines end by being marked; DropStoppedRoutines removes the marked ones once no
 * resume is in progress, which keeps indexes into the list valid.
 */
#include "engine/Behaviour.h"

#include <algorithm>

#include "engine/Time.h"
#include "engine/World.h"
#include "engine/tween/Tw.h"

namespace q {

Behaviour::~Behaviour() { World::UnregisterBehaviour(this); }

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    if (!gameObject || !gameObject->activeInHierarchy() || gameObject->destroyed()) return;
    if (value) {
        // Each flag is set before its callback, so a SetEnabled from inside the callback cannot
        // run it a second time.
        if (!awoken_) {
            awoken_ = true;
            Awake();
        }
        if (!enabledState_) {
            enabledState_ = true;
            OnEnable();
        }
        if (!started_) World::QueueStart(this);
    } else if (enabledState_) {
        enabledState_ = false;
        OnDisable();
    }
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject && gameObject->activeInHierarchy() && !gameObject->destroyed();
}

void Behaviour::StartRoutine(Routine r) {
    if (!r.valid() || r.done()) return;
    if (!gameObject || !gameObject->activeInHierarchy() || gameObject->destroyed()) return;
    // Taken before the move; it refers to the coroutine frame, which stays put when the vector
    // grows.
    Routine::Handle h = r.handle();
    routines_.push_back({std::move(r), false});
    // An index, not a reference: the routine may start others while it runs and make the vector
    // reallocate.
    const size_t index = routines_.size() - 1;
    ++resuming_;
    h.resume();
    if (h.done()) routines_[index].stopped = true;
    --resuming_;
    DropStoppedRoutines();
}

void Behaviour::StopAllRoutines() {
    for (auto& slot : routines_) slot.stopped = true;
    DropStoppedRoutines();
}

bool Behaviour::HasRoutines() const { return RoutineCount() > 0; }

int Behaviour::RoutineCount() const {
    int n = 0;
    for (auto& slot : routines_)
        if (!slot.stopped) ++n;
    return n;
}

void Behaviour::DropStoppedRoutines() {
    if (resuming_ > 0) return;
    // Moved out first: freeing a frame runs its locals' destructors, which may start or stop routines here.
    std::vector<Routine> dropped;
    for (auto& slot : routines_)
        if (slot.stopped) dropped.push_back(std::move(slot.routine));
    // Runs before `dropped` is destroyed, so frame destructors that call back in find a list
    // without stale slots.
    std::erase_if(routines_, [](const RoutineSlot& slot) { return slot.stopped; });
}

void Behaviour::Invoke(std::function<void()> fn, float delaySeconds, bool realtime) {
    double now = realtime ? Time::realtimeSinceStartup : Time::timeAsDouble;
    // The serial tells calls with equal due times apart, in order of asking.
    delayed_.push_back({now + delaySeconds, realtime, std::move(fn), ++delayedSerial_});
}

void Behaviour::CancelInvoke() { delayed_.clear(); }

Sequence Behaviour::CreateSequence(bool autoPlay) const { return Sequence::Create(gameObject, autoPlay); }

TweenHandle Behaviour::DelayedCall(float seconds, std::function<void()> fn, bool unscaledTime) const {
    return Tw::DelayedCall(seconds, std::move(fn), gameObject, unscaledTime);
}

}  // namespace q
