#pragma once
// A small animation state machine per object: named states each playing one clip, parameters (triggers and
// booleans), and transitions from a state or from any state when their conditions hold, optionally only once
// the clip has played to its exit time. Triggers stay set until a transition uses them. Ticked by the frame
// loop through Animators::Update while its object is active.
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/anim/AnimationClip.h"

namespace q {

class Graphic;
class CanvasGroup;

class Animator : public Behaviour {
public:
    enum class UpdateMode { Scaled, Unscaled };

    struct Condition {
        enum class Kind { Trigger, If, IfNot };
        Kind kind = Kind::Trigger;
        std::string parameter;
    };

    struct Transition {
        std::string from;  // empty: from any state (never into the state it is already in)
        std::string to;
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        float exitTime = 1;  // normalized time of the clip (1 = its end; loops count on past 1)

        Transition& OnTrigger(std::string name);
        Transition& IfBool(std::string name, bool value);
        Transition& AtExitTime(float normalized = 1);
    };

    Animator();
    ~Animator() override;

    // Building. A state may have no clip (it holds what the last clip left).
    void AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed = 1);
    // Entered on the first tick when nothing was played before.
    void SetDefaultState(std::string name);
    void AddTrigger(std::string name);
    void AddBool(std::string name, bool initial = false);
    // Parameters named by its conditions need no declaration. The reference stays valid.
    Transition& AddTransition(std::string from, std::string to);

    // Enters `state` now and shows its first frame at once (even while the object is inactive, so a clip that
    // switches its object on can show it).
    void Play(std::string_view state, float normalizedTime = 0);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // Empty when no state has been entered.
    const std::string& CurrentState() const;
    bool IsInState(std::string_view state) const { return CurrentState() == state; }
    float NormalizedTime() const;
    // False once a non-looping clip has finished (or a state has no clip) and no transition is ready to go.
    bool IsPlaying() const;

    float speed = 1;
    UpdateMode updateMode = UpdateMode::Scaled;
    // Raised with the name of each state entered.
    Event<const std::string&> onStateEnter;

    void Tick(float deltaTime, float unscaledDeltaTime);

private:
    struct State {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;
        float speed = 1;
    };
    struct Param {
        std::string name;
        bool isTrigger = false;
        bool value = false;
    };
    struct Binding {
        ObjectHandle object;
        const AnimTrack* track = nullptr;
        Graphic* graphic = nullptr;
        CanvasGroup* group = nullptr;
    };

    int FindState(std::string_view name) const;
    Param* FindParam(std::string_view name);
    const Param* FindParam(std::string_view name) const;
    Param* Resolve(std::string_view name);
    void Declare(const std::string& name, bool isTrigger);
    void Enter(int state, double time);
    void Bind();
    void Sample();
    bool Ready(const Transition& t) const;
    const Transition* NextTransition() const;

    std::vector<State> states_;
    std::vector<Param> params_;
    std::deque<Transition> transitions_;
    std::vector<Binding> bindings_;
    std::string defaultState_;
    int current_ = -1;
    double time_ = 0;
    bool settled_ = false;  // a finished non-looping clip has shown its last frame
};

class Animators {
public:
    static void Update(float deltaTime, float unscaledDeltaTime);
    // True while any active animator is animating (the frame loop may not sleep).
    static bool AnyPlaying();
};

}  // namespace q
