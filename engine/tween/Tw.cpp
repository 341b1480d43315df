/*
 * Turns a request such as "move this object there in half a second" into a core with accessors and
 * a target, and hands it to Tweens::Add. Plain start-to-end property tweens go through AddValue,
 * which fills a ValueCore working on up to four floats; shakes, punches, gradients and timers fill
 * their own core types. Nothing is animated here: a ValueCore's getter runs when the tween starts
 * or From is called, and its setter runs on From and on each render. The closures hold raw
 * pointers, so the target binding must cover whatever they touch.
 */
#include "engine/tween/Tw.h"

#include <string_view>

#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/tween/TweenCore.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace q::Tw {
namespace {

using tween_detail::ValueCore;

// Takes an untyped pointer so that one test serves objects, graphics and, in To, function
// arguments. Callers return an empty handle when it gives false.
bool Check(const void* p, std::string_view what) {
    if (p) return true;
    Debug::LogError(std::string("tween: no target for ") + std::string(what));
    return false;
}

// `dims` says how many of the four floats are in use, and the typed From overloads are checked
// against it. `end` goes into endInput because ValueCore::Startup works out the real end once it
// knows whether the tween is relative. hasTarget is stored beside the handle so that a tween whose
// target has died can be told from one that was given none.
TweenHandle AddValue(GameObject* target, int dims, std::function<void(float*)> get,
                     std::function<void(const float*)> set, tween_detail::Value end, float duration,
                     bool shortestAngle = false) {
    auto c = std::make_unique<ValueCore>();
    c->dims = dims;
    c->get = std::move(get);
    c->set = std::move(set);
    c->endInput = end;
    c->duration = duration;
    c->shortestAngle = shortestAngle;
    c->target = ObjectHandle(target);
    c->hasTarget = target != nullptr;
    return Tweens::Add(std::move(c));
}

tween_detail::Value V(Vector3 v) { return {v.x, v.y, v.z, 0}; }
tween_detail::Value V(Vector2 v) { return {v.x, v.y, 0, 0}; }
tween_detail::Value V(float v) { return {v, 0, 0, 0}; }

// Sum of the ancestors' angles (exact for parents turned about z only, which is what the UI does).
Vector3 ParentAngles(const Transform* t) {
    // Starts at the parent, so the object's own angles are not counted.
    Vector3 sum;
    for (auto* p = t->parent(); p; p = p->parent()) sum += p->localEulerAngles;
    return sum;
}

// Fast asks for the short way: from 350 to 10 degrees the end becomes 370, a turn of +20.
// FastBeyond360 keeps the 10 and turns by -340.
TweenHandle Rotation(GameObject* obj, Vector3 euler, float duration, RotateMode mode, bool world) {
    Transform* t = obj->transform;
    auto get = [t, world](float* o) {
        Vector3 e = t->localEulerAngles;
        if (world) e += ParentAngles(t);
        o[0] = e.x, o[1] = e.y, o[2] = e.z;
    };
    auto set = [t, world](const float* v) {
        Vector3 e{v[0], v[1], v[2]};
        // The parents' angles are read again at each write, so a world tween holds its course
        // while a parent turns. With parents at 30 and a world angle of 90, the local angle
        // becomes 60.
        t->localEulerAngles = world ? e - ParentAngles(t) : e;
    };
    return AddValue(obj, 3, get, set, V(euler), duration, mode == RotateMode::Fast);
}

// Jitters either the local angles or the local position, so a moving parent carries the shake
// along. The caller must have checked `obj`.
TweenHandle AddShake(GameObject* obj, float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut,
                     bool rotation) {
    Transform* t = obj->transform;
    auto c = std::make_unique<tween_detail::ShakeCore>();
    if (rotation) {
        c->get = [t](float* o) {
            o[0] = t->localEulerAngles.x, o[1] = t->localEulerAngles.y, o[2] = t->localEulerAngles.z;
        };
        c->set = [t](const float* v) { t->localEulerAngles = {v[0], v[1], v[2]}; };
    } else {
        c->get = [t](float* o) {
            Vector3 p = t->localPosition();
            o[0] = p.x, o[1] = p.y, o[2] = p.z;
        };
        c->set = [t](const float* v) { t->SetLocalPosition({v[0], v[1], v[2]}); };
    }
    c->duration = duration;
    c->strength = strength;
    // ShakeCore multiplies this by the duration to get its number of points, so zero or negative
    // input is raised to one per second.
    c->vibrato = std::max(1, vibrato);
    c->randomness = randomness;
    c->fadeOut = fadeOut;
    // The core shapes its own path from linear progress; another ease would bunch the swings
    // together.
    c->ease = Ease::Linear;
    c->target = ObjectHandle(obj);
    c->hasTarget = true;
    return Tweens::Add(std::move(c));
}

enum class PunchOf { Scale, Position, Rotation };

// The properties differ in getter and setter alone. PunchCore reads the resting value at start and
// adds a decaying multiple of `punch` to it.
TweenHandle AddPunch(GameObject* obj, Vector3 punch, float duration, int vibrato, float elasticity, PunchOf what) {
    Transform* t = obj->transform;
    auto c = std::make_unique<tween_detail::PunchCore>();
    switch (what) {
        case PunchOf::Scale:
            c->get = [t](float* o) { o[0] = t->localScale.x, o[1] = t->localScale.y, o[2] = t->localScale.z; };
            c->set = [t](const float* v) { t->localScale = {v[0], v[1], v[2]}; };
            break;
        case PunchOf::Position:
            c->get = [t](float* o) {
                Vector3 p = t->localPosition();
                o[0] = p.x, o[1] = p.y, o[2] = p.z;
            };
            c->set = [t](const float* v) { t->SetLocalPosition({v[0], v[1], v[2]}); };
            break;
        case PunchOf::Rotation:
            c->get = [t](float* o) {
                o[0] = t->localEulerAngles.x, o[1] = t->localEulerAngles.y, o[2] = t->localEulerAngles.z;
            };
            c->set = [t](const float* v) { t->localEulerAngles = {v[0], v[1], v[2]}; };
            break;
    }
    c->duration = duration;
    c->punch = punch;
    c->vibrato = std::max(1, vibrato);
    c->elasticity = elasticity;
    c->ease = Ease::Linear;
    c->target = ObjectHandle(obj);
    c->hasTarget = true;
    return Tweens::Add(std::move(c));
}

}  // namespace

// Writes three axes on each render, so a MoveX or MoveY on the same object competes with it:
// tweens render in creation order and the later one has the last word.
TweenHandle Move(GameObject* obj, Vector3 to, float duration) {
    if (!Check(obj, "Move")) return {};
    Transform* t = obj->transform;
    return AddValue(
        obj, 3,
        [t](float* o) {
            Vector3 p = t->position();
            o[0] = p.x, o[1] = p.y, o[2] = p.z;
        },
        [t](const float* v) {
            t->SetPosition({v[0], v[1], v[2]});
        },
        V(to), duration);
}

TweenHandle MoveX(GameObject* obj, float to, float duration) {
    if (!Check(obj, "MoveX")) return {};
    Transform* t = obj->transform;
    return AddValue(
        obj, 1, [t](float* o) { o[0] = t->position().x; },
        [t](const float* v) {
            // The other axes are read afresh at each write rather than captured, so a MoveY tween
            // can run on the same object at the same time.
            Vector3 p = t->position();
            t->SetPosition({v[0], p.y, p.z});
        },
        V(to), duration);
}

TweenHandle MoveY(GameObject* obj, float to, float duration) {
    if (!Check(obj, "MoveY")) return {};
    Transform* t = obj->transform;
    return AddValue(
        obj, 1, [t](float* o) { o[0] = t->position().y; },
        [t](const float* v) {
            Vector3 p = t->position();
            t->SetPosition({p.x, v[0], p.z});
        },
        V(to), duration);
}

// Works relative to the parent, so the object follows a moving parent during the tween, where Move
// holds to a world path.
TweenHandle LocalMove(GameObject* obj, Vector3 to, float duration) {
    if (!Check(obj, "LocalMove")) return {};
    Transform* t = obj->transform;
    return AddValue(
        obj, 3,
        [t](float* o) {
            Vector3 p = t->localPosition();
            o[0] = p.x, o[1] = p.y, o[2] = p.z;
        },
        [t](const float* v) {
            t->SetLocalPosition({v[0], v[1], v[2]});
        },
        V(to), duration);
}

TweenHandle LocalMoveX(GameObject* obj, float to, float duration) {
    if (!Check(obj, "LocalMoveX")) return {};
    Transform* t = obj->transform;
    return AddValue(
        obj, 1, [t](float* o) { o[0] = t->localPosition().x; },
        [t](const float* v) {
            Vector3 p = t->localPosition();
            t->SetLocalPosition({v[0], p.y, p.z});
        },
        V(to), duration);
}

TweenHandle LocalMoveY(GameObject* obj, float to, float duration) {
    if (!Check(obj, "LocalMoveY")) return {};
    Transform* t = obj->transform;
    return AddValue(
        obj, 1, [t](float* o) { o[0] = t->localPosition().y; },
        [t](const float* v) {
            Vector3 p = t->localPosition();
            t->SetLocalPosition({p.x, v[0], p.z});
        },
        V(to), duration);
}

TweenHandle AnchorPos(GameObject* obj, Vector2 to, float duration) {
    if (!Check(obj, "AnchorPos")) return {};
    Transform* t = obj->transform;
    return AddValue(
        obj, 2, [t](float* o) { o[0] = t->anchoredPosition.x, o[1] = t->anchoredPosition.y; },
        [t](const float* v) {
            t->anchoredPosition = {v[0], v[1]};
        },
        V(to), duration);
}

// Writes one member, so it can run beside AnchorPosY with a different ease or duration; AnchorPos
// assigns both coordinates together.
TweenHandle AnchorPosX(GameObject* obj, float to, float duration) {
    if (!Check(obj, "AnchorPosX")) return {};
    Transform* t = obj->transform;
    return AddValue(
        obj, 1, [t](float* o) { o[0] = t->anchoredPosition.x; }, [t](const float* v) { t->anchoredPosition.x = v[0]; },
        V(to), duration);
}

TweenHandle AnchorPosY(GameObject* obj, float to, float duration) {
    if (!Check(obj, "AnchorPosY")) return {};
    Transform* t = obj->transform;
    return AddValue(
        obj, 1, [t](float* o) { o[0] = t->anchoredPosition.y; }, [t](const float* v) { t->anchoredPosition.y = v[0]; },
        V(to), duration);
}

TweenHandle Rotate(GameObject* obj, Vector3 euler, float duration, RotateMode mode) {
    if (!Check(obj, "Rotate")) return {};
    return Rotation(obj, euler, duration, mode, true);
}

TweenHandle LocalRotate(GameObject* obj, Vector3 euler, float duration, RotateMode mode) {
    if (!Check(obj, "LocalRotate")) return {};
    return Rotation(obj, euler, duration, mode, false);
}

// Passes the turn as the end value and marks it relative, so Startup adds it to the angles found
// at that moment. FastBeyond360 is needed here: with the short way, a turn of 360 would wrap to 0
// and nothing would move.
TweenHandle RotateBy(GameObject* obj, Vector3 by, float duration) {
    if (!Check(obj, "RotateBy")) return {};
    return Rotation(obj, by, duration, RotateMode::FastBeyond360, false).SetRelative(true);
}

TweenHandle Scale(GameObject* obj, Vector3 to, float duration) {
    if (!Check(obj, "Scale")) return {};
    Transform* t = obj->transform;
    return AddValue(
        obj, 3, [t](float* o) { o[0] = t->localScale.x, o[1] = t->localScale.y, o[2] = t->localScale.z; },
        [t](const float* v) {
            t->localScale = {v[0], v[1], v[2]};
        },
        V(to), duration);
}

TweenHandle Scale(GameObject* obj, float uniform, float duration) {
    return Scale(obj, Vector3{uniform, uniform, uniform}, duration);
}

TweenHandle ScaleX(GameObject* obj, float to, float duration) {
    if (!Check(obj, "ScaleX")) return {};
    Transform* t = obj->transform;
    return AddValue(
        obj, 1, [t](float* o) { o[0] = t->localScale.x; }, [t](const float* v) { t->localScale.x = v[0]; }, V(to),
        duration);
}

TweenHandle ScaleY(GameObject* obj, float to, float duration) {
    if (!Check(obj, "ScaleY")) return {};
    Transform* t = obj->transform;
    return AddValue(
        obj, 1, [t](float* o) { o[0] = t->localScale.y; }, [t](const float* v) { t->localScale.y = v[0]; }, V(to),
        duration);
}

TweenHandle Size(GameObject* obj, Vector2 to, float duration) {
    if (!Check(obj, "Size")) return {};
    Transform* t = obj->transform;
    return AddValue(
        obj, 2, [t](float* o) { o[0] = t->sizeDelta.x, o[1] = t->sizeDelta.y; },
        [t](const float* v) {
            t->sizeDelta = {v[0], v[1]};
        },
        V(to), duration);
}

TweenHandle ColorTo(Graphic* g, Color to, float duration) {
    // The order matters: `||` stops at a null graphic before its gameObject is read. The object,
    // not the graphic, becomes the target, so the graphic must live as long as its object does.
    if (!Check(g, "ColorTo") || !Check(g->gameObject, "ColorTo")) return {};
    return AddValue(
        g->gameObject, 4, [g](float* o) { o[0] = g->color.r, o[1] = g->color.g, o[2] = g->color.b, o[3] = g->color.a; },
        [g](const float* v) {
            g->color = {v[0], v[1], v[2], v[3]};
        },
        {to.r, to.g, to.b, to.a}, duration);
}

// Touches alpha alone, so it can run beside code that sets r, g and b. ColorTo writes alpha as
// well and would compete with it.
TweenHandle Fade(Graphic* g, float alpha, float duration) {
    if (!Check(g, "Fade") || !Check(g->gameObject, "Fade")) return {};
    return AddValue(
        g->gameObject, 1, [g](float* o) { o[0] = g->color.a; }, [g](const float* v) { g->color.a = v[0]; }, V(alpha),
        duration);
}

TweenHandle Fade(CanvasGroup* cg, float alpha, float duration) {
    if (!Check(cg, "Fade") || !Check(cg->gameObject, "Fade")) return {};
    return AddValue(
        cg->gameObject, 1, [cg](float* o) { o[0] = cg->alpha; }, [cg](const float* v) { cg->alpha = v[0]; }, V(alpha),
        duration);
}

// There is no getter because the gradient supplies the first colour as well as the later ones.
TweenHandle GradientColor(Graphic* g, const Gradient& gradient, float duration) {
    if (!Check(g, "GradientColor") || !Check(g->gameObject, "GradientColor")) return {};
    auto c = std::make_unique<tween_detail::GradientCore>();
    c->gradient = gradient;
    c->set = [g](const Color& col) { g->color = col; };
    c->duration = duration;
    c->target = ObjectHandle(g->gameObject);
    c->hasTarget = true;
    return Tweens::Add(std::move(c));
}

TweenHandle ShakePosition(GameObject* obj, float duration, Vector3 strength, int vibrato, float randomness,
                          bool fadeOut) {
    if (!Check(obj, "ShakePosition")) return {};
    return AddShake(obj, duration, strength, vibrato, randomness, fadeOut, false);
}

// z gets no strength, so the object keeps its depth while it shakes.
TweenHandle ShakePosition(GameObject* obj, float duration, float strength, int vibrato, float randomness,
                          bool fadeOut) {
    return ShakePosition(obj, duration, Vector3{strength, strength, 0}, vibrato, randomness, fadeOut);
}

TweenHandle ShakeRotation(GameObject* obj, float duration, Vector3 strength, int vibrato, float randomness,
                          bool fadeOut) {
    if (!Check(obj, "ShakeRotation")) return {};
    return AddShake(obj, duration, strength, vibrato, randomness, fadeOut, true);
}

TweenHandle ShakeRotation(GameObject* obj, float duration, float strength, int vibrato, float randomness,
                          bool fadeOut) {
    return ShakeRotation(obj, duration, Vector3{0, 0, strength}, vibrato, randomness, fadeOut);
}

// The punch is added to the current scale, not multiplied into it: 0.2 on a scale of 1 peaks just
// below 1.2, because the swing has already decayed a little by then.
TweenHandle PunchScale(GameObject* obj, Vector3 punch, float duration, int vibrato, float elasticity) {
    if (!Check(obj, "PunchScale")) return {};
    return AddPunch(obj, punch, duration, vibrato, elasticity, PunchOf::Scale);
}

TweenHandle PunchPosition(GameObject* obj, Vector3 punch, float duration, int vibrato, float elasticity) {
    if (!Check(obj, "PunchPosition")) return {};
    return AddPunch(obj, punch, duration, vibrato, elasticity, PunchOf::Position);
}

TweenHandle PunchRotation(GameObject* obj, Vector3 punch, float duration, int vibrato, float elasticity) {
    if (!Check(obj, "PunchRotation")) return {};
    return AddPunch(obj, punch, duration, vibrato, elasticity, PunchOf::Rotation);
}

// The closures keep their own copies of both functions, so whatever those capture lives until the
// core is freed.
TweenHandle To(GameObject* target, std::function<float()> get, std::function<void(float)> set, float to,
               float duration) {
    // Check wants a pointer, so the address of the function object stands for "present" and null
    // for "empty". A missing getter is reported first, and the setter is then not looked at.
    if (!Check(get ? &get : nullptr, "To (getter)") || !Check(set ? &set : nullptr, "To (setter)")) return {};
    return AddValue(
        target, 1, [get](float* o) { o[0] = get(); }, [set](const float* v) { set(v[0]); }, V(to), duration);
}

// Two floats wide, so From(Vector2) is the matching start value; From with a float or a Vector3 is
// refused with an error.
TweenHandle To(GameObject* target, std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 to,
               float duration) {
    if (!Check(get ? &get : nullptr, "To (getter)") || !Check(set ? &set : nullptr, "To (setter)")) return {};
    return AddValue(
        target, 2,
        [get](float* o) {
            Vector2 v = get();
            o[0] = v.x, o[1] = v.y;
        },
        [set](const float* v) {
            set({v[0], v[1]});
        },
        V(to), duration);
}

TweenHandle To(GameObject* target, std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to,
               float duration) {
    if (!Check(get ? &get : nullptr, "To (getter)") || !Check(set ? &set : nullptr, "To (setter)")) return {};
    return AddValue(
        target, 3,
        [get](float* o) {
            Vector3 v = get();
            o[0] = v.x, o[1] = v.y, o[2] = v.z;
        },
        [set](const float* v) {
            set({v[0], v[1], v[2]});
        },
        V(to), duration);
}

TweenHandle To(GameObject* target, std::function<Color()> get, std::function<void(Color)> set, Color to,
               float duration) {
    if (!Check(get ? &get : nullptr, "To (getter)") || !Check(set ? &set : nullptr, "To (setter)")) return {};
    return AddValue(
        target, 4,
        [get](float* o) {
            Color c = get();
            o[0] = c.r, o[1] = c.g, o[2] = c.b, o[3] = c.a;
        },
        [set](const float* v) {
            set({v[0], v[1], v[2], v[3]});
        },
        {to.r, to.g, to.b, to.a}, duration);
}

TweenHandle Virtual(float from, float to, float duration, std::function<void(float)> set, GameObject* target) {
    if (!Check(set ? &set : nullptr, "Virtual (setter)")) return {};
    auto c = std::make_unique<ValueCore>();
    c->dims = 1;
    // Startup skips the getter when fromSet is true, but SetFrom calls it without a check, so it
    // has to be callable.
    c->get = [](float* o) { o[0] = 0; };
    c->set = [set](const float* v) { set(v[0]); };
    // Both ends are known already and go straight into start and end. fromSet then stops Startup
    // from replacing them with the getter's value, and for the same reason SetRelative has no
    // effect here.
    c->start = {from, 0, 0, 0};
    c->end = {to, 0, 0, 0};
    c->fromSet = true;
    c->duration = duration;
    c->target = ObjectHandle(target);
    c->hasTarget = target != nullptr;
    return Tweens::Add(std::move(c));
}

TweenHandle Timer(float duration, GameObject* target) {
    auto c = std::make_unique<tween_detail::TimerCore>();
    c->duration = duration;
    c->ease = Ease::Linear;
    c->target = ObjectHandle(target);
    c->hasTarget = target != nullptr;
    return Tweens::Add(std::move(c));
}

// Chaining works because Add does not start the tween: the callback and the clock are in place
// before the first Update. A zero delay therefore calls `fn` from an update, not from inside this
// function. Killing the handle without completing it drops the call.
TweenHandle DelayedCall(float seconds, std::function<void()> fn, GameObject* target, bool unscaledTime) {
    return Timer(seconds, target).OnComplete(std::move(fn)).SetUpdate(unscaledTime);
}

}  // namespace q::Tw
