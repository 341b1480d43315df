/*
 * Runs a state machine over animation clips: a tick advances the current state's clock, writes the
 * clip's values into the bound objects, then follows transitions that are ready. Enter switches
 * states by setting the clock, resolving track paths to objects and sampling at once, so the new
 * pose shows in the same tick. Parameters are named booleans that callers set and Ready reads, and
 * a trigger is cleared when a transition uses it. Animators enlist themselves in a shared registry
 * on construction, which Animators::Update walks to tick the active ones.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace q {
namespace {

std::vector<Animator*>& Registry() {
    static std::vector<Animator*> list;
    return list;
}
// Above zero while Animators::Update is running; the destructor reads it to choose between nulling
// and erasing its slot.
int g_ticking = 0;

// A chain of transitions that all hold at once stops here in one tick (a loop of them cannot hang the frame).
constexpr int kMaxTransitionsPerTick = 8;
// Counted in seconds by Sample and in fractions of the clip by Ready.
constexpr double kEndSlack = 1e-5;

}  // namespace

Animator::Transition& Animator::Transition::OnTrigger(std::string name) {
    conditions.push_back({Condition::Kind::Trigger, std::move(name)});
    return *this;
}

Animator::Transition& Animator::Transition::IfBool(std::string name, bool value) {
    conditions.push_back({value ? Condition::Kind::If : Condition::Kind::IfNot, std::move(name)});
    return *this;
}

// 1 is the end of the clip. Larger values wait for later passes, because normalized time is not
// wrapped: 2.5 is midway through the third loop.
Animator::Transition& Animator::Transition::AtExitTime(float normalized) {
    hasExitTime = true;
    exitTime = std::isfinite(normalized) ? std::max(0.f, normalized) : 1.f;
    return *this;
}

Animator::Animator() { Registry().push_back(this); }

Animator::~Animator() {
    auto& r = Registry();
    if (g_ticking > 0) {
        // Nulling keeps the indexes of the running update valid; that update removes the nulls
        // when it ends.
        std::replace(r.begin(), r.end(), this, static_cast<Animator*>(nullptr));
    } else {
        std::erase(r, this);
    }
}

void Animator::AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float stateSpeed) {
    // Looked up before name is moved from below.
    int i = FindState(name);
    State s{std::move(name), std::move(clip), std::isfinite(stateSpeed) ? stateSpeed : 1.f};
    if (i >= 0) {
        states_[static_cast<size_t>(i)] = std::move(s);
        // The bindings point at tracks of the replaced clip, which may be gone now, so they are
        // rebuilt. The clock is kept.
        if (i == current_) Bind();
    } else {
        states_.push_back(std::move(s));
    }
}

void Animator::SetDefaultState(std::string name) { defaultState_ = std::move(name); }

void Animator::Declare(const std::string& name, bool isTrigger) {
    if (Param* p = FindParam(name)) {
        // Declaring again can turn a boolean into a trigger but not back, and leaves its value
        // alone.
        p->isTrigger = p->isTrigger || isTrigger;
        return;
    }
    params_.push_back({name, isTrigger, false});
}

void Animator::AddTrigger(std::string name) { Declare(name, true); }

void Animator::AddBool(std::string name, bool initial) {
    Declare(name, false);
    FindParam(name)->value = initial;
}

Animator::Transition& Animator::AddTransition(std::string from, std::string to) {
    // With no condition or exit time added, this waits for the end of the clip. An empty from
    // stands for any state other than the target.
    transitions_.push_back({std::move(from), std::move(to), {}, false, 1});
    return transitions_.back();
}

int Animator::FindState(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

Animator::Param* Animator::FindParam(std::string_view name) {
    for (auto& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

const Animator::Param* Animator::FindParam(std::string_view name) const {
    for (auto& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

bool Animator::HasParameter(std::string_view name) const { return FindParam(name) != nullptr; }

void Animator::Play(std::string_view state, float normalizedTime) {
    int i = FindState(state);
    if (i < 0) {
        Debug::LogError("animator: no state \"" + std::string(state) + "\" on " +
                        (gameObject ? gameObject->name : "?"));
        return;
    }
    const auto& clip = states_[static_cast<size_t>(i)].clip;
    // A fraction of the clip's length: 0.5 of a 2 s clip starts at 1 s. Negative or non-finite
    // values and a missing clip start at 0.
    float t = clip && std::isfinite(normalizedTime) ? std::max(0.f, normalizedTime) * clip->length() : 0.f;
    Enter(i, t);
}

Animator::Param* Animator::Resolve(std::string_view name) {
    if (Param* p = FindParam(name)) return p;
    // Parameters named by a transition's conditions exist without being declared.
    for (const auto& t : transitions_)
        for (const auto& c : t.conditions)
            if (c.parameter == name) {
                Declare(c.parameter, c.kind == Condition::Kind::Trigger);
                return FindParam(name);
            }
    Debug::LogWarning("animator: no parameter \"" + std::string(name) + "\" on " +
                      (gameObject ? gameObject->name : "?"));
    return nullptr;
}

void Animator::SetTrigger(std::string_view name) {
    if (Param* p = Resolve(name)) p->value = true;
}

void Animator::ResetTrigger(std::string_view name) {
    if (Param* p = Resolve(name)) p->value = false;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (Param* p = Resolve(name)) p->value = value;
}

// An unknown name reads as false, without the warning or the implicit declaration that the setters
// go through.
bool Animator::GetBool(std::string_view name) const {
    const Param* p = FindParam(name);
    return p && p->value;
}

const std::string& Animator::CurrentState() const {
    static const std::string none;
    return current_ >= 0 ? states_[static_cast<size_t>(current_)].name : none;
}

float Animator::NormalizedTime() const {
    if (current_ < 0) return 0;
    const auto& clip = states_[static_cast<size_t>(current_)].clip;
    // A state with nothing to play counts as finished, so it does not hold up a transition waiting
    // for the end.
    if (!clip || clip->length() <= 0) return 1;
    return static_cast<float>(time_ / clip->length());
}

bool Animator::Ready(const Transition& t) const {
    if (current_ < 0) return false;
    const std::string& here = states_[static_cast<size_t>(current_)].name;
    // A transition from any state is refused while its target is current; otherwise it would
    // re-enter that state for as long as its conditions held.
    if (t.from.empty() ? t.to == here : t.from != here) return false;
    // A transition without conditions waits for the end of the clip.
    bool exitTime = t.hasExitTime || t.conditions.empty();
    // The slack lets a clip at 0.999995 of its length count as ended, since 0.999995 + 0.00001
    // exceeds 1.
    if (exitTime && NormalizedTime() + kEndSlack < (t.hasExitTime ? t.exitTime : 1.f)) return false;
    for (const auto& c : t.conditions) {
        const Param* p = FindParam(c.parameter);
        bool v = p && p->value;
        // All conditions must hold. A parameter that does not exist reads as false and so
        // satisfies IfNot.
        if (c.kind == Condition::Kind::IfNot ? v : !v) return false;
    }
    // An unknown target is never ready, which lets Tick pass the index on to Enter unchecked.
    return FindState(t.to) >= 0;
}

// Transitions from any state come before those of the current one; within each group the first
// added wins.
const Animator::Transition* Animator::NextTransition() const {
    for (const auto& t : transitions_)
        if (t.from.empty() && Ready(t)) return &t;
    for (const auto& t : transitions_)
        if (!t.from.empty() && Ready(t)) return &t;
    return nullptr;
}

// True while a default state waits to be entered, a clip with tracks loops or has not settled, or
// a transition is ready now.
bool Animator::IsPlaying() const {
    if (current_ < 0) return !defaultState_.empty() && FindState(defaultState_) >= 0;
    const auto& clip = states_[static_cast<size_t>(current_)].clip;
    if (clip && !clip->tracks().empty() && (clip->loop() || !settled_)) return true;
    return NextTransition() != nullptr;
}

void Animator::Enter(int state, double time) {
    current_ = state;
    time_ = time;
    settled_ = false;
    Bind();
    Sample();
    // Raised last, so handlers see the new state current and its first pose applied.
    onStateEnter.Invoke(states_[static_cast<size_t>(state)].name);
}

void Animator::Bind() {
    bindings_.clear();
    if (current_ < 0 || !gameObject) return;
    const auto& clip = states_[static_cast<size_t>(current_)].clip;
    if (!clip) return;
    for (const auto& track : clip->tracks()) {
        GameObject* obj = track.path.empty() ? gameObject : gameObject->Find(track.path);
        // A track whose object is missing is left out until the next Bind; the other tracks still
        // play.
        if (!obj) {
            Debug::LogWarning("animator: clip \"" + clip->name() + "\" finds no \"" + track.path + "\" under " +
                              gameObject->name);
            continue;
        }
        // The handle lets Sample notice that the object is gone before it touches the component
        // pointers stored beside it. The track pointer stays valid because the state shares
        // ownership of the clip.
        Binding b{ObjectHandle(obj), &track, obj->GetComponent<Graphic>(), obj->GetComponent<CanvasGroup>()};
        bindings_.push_back(b);
    }
}

void Animator::Sample() {
    if (current_ < 0) return;
    const auto& clip = states_[static_cast<size_t>(current_)].clip;
    if (!clip) return;
    float length = clip->length();
    // Summed frame steps fall a hair short of round lengths; that close counts as the end.
    bool atEnd = !clip->loop() && time_ >= length - kEndSlack;
    // A looping clip wraps, so 2.5 s into a 1 s loop samples at 0.5. The remainder is taken in
    // double before narrowing, and a zero length skips fmod, which would give NaN.
    float t = static_cast<float>(time_);
    if (atEnd)
        t = length;
    else if (clip->loop() && length > 0)
        t = static_cast<float>(std::fmod(time_, static_cast<double>(length)));
    for (const auto& b : bindings_) {
        GameObject* obj = b.object.Get();
        if (!obj) continue;
        float v = b.track->Evaluate(t);
        Transform* tr = obj->transform;
        switch (b.track->property) {
            case AnimProperty::Scale:
                tr->localScale = {v, v, v};
                break;
            case AnimProperty::ScaleX:
                tr->localScale.x = v;
                break;
            case AnimProperty::ScaleY:
                tr->localScale.y = v;
                break;
            case AnimProperty::ScaleZ:
                tr->localScale.z = v;
                break;
            case AnimProperty::AnchoredX:
                tr->anchoredPosition.x = v;
                break;
            case AnimProperty::AnchoredY:
                tr->anchoredPosition.y = v;
                break;
            case AnimProperty::LocalX: {
                // Goes through the getter and setter because a rect object stores an anchored
                // offset, not a local position.
                Vector3 p = tr->localPosition();
                tr->SetLocalPosition({v, p.y, p.z});
                break;
            }
            case AnimProperty::LocalY: {
                Vector3 p = tr->localPosition();
                tr->SetLocalPosition({p.x, v, p.z});
                break;
            }
            case AnimProperty::RotationZ:
                tr->localEulerAngles.z = v;
                break;
            case AnimProperty::GraphicAlpha:
                if (b.graphic) b.graphic->color.a = v;
                break;
            case AnimProperty::GroupAlpha:
                if (b.group) b.group->alpha = v;
                break;
            case AnimProperty::Alpha:
                if (b.group)
                    b.group->alpha = v;
                else if (b.graphic)
                    b.graphic->color.a = v;
                break;
            case AnimProperty::Active:
                obj->SetActive(v >= 0.5f);
                break;
        }
    }
    // Set after the end values are written, so Tick stops sampling and leaves those properties
    // free for other code.
    if (atEnd) settled_ = true;
}

void Animator::Tick(float deltaTime, float unscaledDeltaTime) {
    if (current_ < 0) {
        int d = defaultState_.empty() ? -1 : FindState(defaultState_);
        if (d < 0) return;
        // Entering the default state uses up none of this tick's time.
        Enter(d, 0);
    } else {
        const State& s = states_[static_cast<size_t>(current_)];
        // The speeds multiply: 0.1 s at speed 2 in a state of speed 0.5 advances 0.1 s. A negative
        // product runs backwards and stops at 0.
        float step = (updateMode == UpdateMode::Unscaled ? unscaledDeltaTime : deltaTime) * speed * s.speed;
        if (std::isfinite(step)) time_ = std::max(0.0, time_ + step);
        if (!settled_) Sample();
    }
    for (int i = 0; i < kMaxTransitionsPerTick; ++i) {
        const Transition* t = NextTransition();
        if (!t) break;
        // Only the triggers this transition names are cleared; others stay set until something
        // uses them. It happens before Enter, so a trigger set again by a state handler is kept.
        for (const auto& c : t->conditions)
            if (c.kind == Condition::Kind::Trigger)
                if (Param* p = FindParam(c.parameter)) p->value = false;
        Enter(FindState(t->to), 0);
    }
}

void Animators::Update(float deltaTime, float unscaledDeltaTime) {
    auto& r = Registry();
    ++g_ticking;
    // Animators created during the pass lie beyond n and are first ticked by the next one.
    for (size_t i = 0, n = r.size(); i < n; ++i) {
        Animator* a = r[i];
        if (a && a->gameObject && !a->gameObject->destroyed() && a->isActiveAndEnabled())
            a->Tick(deltaTime, unscaledDeltaTime);
    }
    // Only the outermost update compacts the list, as a nested one would shift slots under its
    // caller.
    if (--g_ticking == 0) std::erase(r, static_cast<Animator*>(nullptr));
}

bool Animators::AnyPlaying() {
    // Null slots can turn up here when a handler asks during an update, hence the test.
    for (Animator* a : Registry())
        if (a && a->gameObject && !a->gameObject->destroyed() && a->isActiveAndEnabled() && a->IsPlaying()) return true;
    return false;
}

}  // namespace q
