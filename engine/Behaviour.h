#pragma once
// Behaviours: the game's logic, with the usual life cycle.
//   Awake      when created (or first activated)
//   OnEnable   each time it becomes active and enabled
//   Start      before its first Update
//   Update     every frame while active and enabled; LateUpdate after all Updates, tweens and routines
//   OnDisable  each time it stops being active and enabled
//   OnDestroy  when its object is destroyed (at the end of the frame)
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/tween/Tween.h"

namespace q {

class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Runs `r` at once up to its first wait; it then belongs to this behaviour. A behaviour whose object is
    // inactive runs no routines.
    void StartRoutine(Routine r);
    // Every routine of this behaviour stops: none is resumed again. One that is running now (it stopped
    // itself) goes on to its next wait; the frames are freed once no routine of this behaviour is running.
    void StopAllRoutines();
    bool HasRoutines() const;
    int RoutineCount() const;

    // Calls `fn` after `delaySeconds` of scaled time (unless `realtime`), unless cancelled or the owner dies.
    void Invoke(std::function<void()> fn, float delaySeconds, bool realtime = false);
    void CancelInvoke();
    int PendingInvokes() const { return static_cast<int>(delayed_.size()); }

    // Tweens bound to this behaviour's object: they die with it, and none of their callbacks runs after.
    Sequence CreateSequence(bool autoPlay = true) const;
    TweenHandle DelayedCall(float seconds, std::function<void()> fn, bool unscaledTime = false) const;

private:
    friend class World;
    friend class GameObject;
    struct Delayed {
        double due;
        bool realtime;
        std::function<void()> fn;
        uint64_t serial;
    };
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledState_ = false;  // OnEnable has run and OnDisable has not
    bool destroyedCalled_ = false;
    struct RoutineSlot {
        Routine routine;
        bool stopped = false;  // ended or stopped: never resumed again, dropped by DropStoppedRoutines
    };
    // Routines are resumed and started by index while others are added; none is removed before the outermost
    // resume of this behaviour's routines has returned.
    std::vector<RoutineSlot> routines_;
    int resuming_ = 0;
    void DropStoppedRoutines();
    std::vector<Delayed> delayed_;
    uint64_t delayedSerial_ = 0;
};

}  // namespace q
