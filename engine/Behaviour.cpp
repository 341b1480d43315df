#include "engine/Behaviour.h"

#include <algorithm>

#include "engine/Time.h"
#include "engine/World.h"

namespace q {

Behaviour::~Behaviour() {
    for (auto h : routines_)
        if (h) h.destroy();
    routines_.clear();
    World::UnregisterBehaviour(this);
}

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    if (!gameObject || !gameObject->activeInHierarchy() || gameObject->destroyed()) return;
    if (value) {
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
    auto h = r.Release();
    if (!h) return;
    // A behaviour that is not active cannot run routines (as in the usual engines).
    if (!gameObject || !gameObject->activeInHierarchy() || gameObject->destroyed()) {
        h.destroy();
        return;
    }
    auto prev = running_;
    running_ = h;
    h.resume();
    running_ = prev;
    if (h.done()) {
        h.destroy();
        return;
    }
    routines_.push_back(h);
}

void Behaviour::StopAllRoutines() {
    for (auto& h : routines_) {
        if (!h) continue;
        if (h == running_) {
            stopRequested_ = true;  // destroyed once it yields
            continue;
        }
        h.destroy();
        h = {};
    }
    std::erase_if(routines_, [](auto h) { return !h; });
}

void Behaviour::Invoke(std::function<void()> fn, float delaySeconds, bool realtime) {
    double now = realtime ? Time::realtimeSinceStartup : Time::timeAsDouble;
    delayed_.push_back({now + delaySeconds, realtime, std::move(fn), ++delayedSerial_});
}

void Behaviour::CancelInvoke() { delayed_.clear(); }

}  // namespace q
