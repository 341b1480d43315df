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

    // Runs `r` at once up to its first wait; it then belongs to this behaviour.
    void StartRoutine(Routine r);
    void StopAllRoutines();
    bool HasRoutines() const { return !routines_.empty(); }

    // Calls `fn` after `delaySeconds` of scaled time (unless `realtime`), unless cancelled or the owner dies.
    void Invoke(std::function<void()> fn, float delaySeconds, bool realtime = false);
    void CancelInvoke();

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
    std::vector<Routine::Handle> routines_;
    Routine::Handle running_;  // the routine being resumed now (stopped ones are destroyed after it yields)
    bool stopRequested_ = false;
    std::vector<Delayed> delayed_;
    uint64_t delayedSerial_ = 0;
};

}  // namespace q
