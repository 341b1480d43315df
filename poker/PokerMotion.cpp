/*
 * Thin wrappers that accept null targets, so callers need not check their scene references. With a
 * null transform the tween functions return before starting anything, and `done` is not run; a
 * sequence that continues in `done` therefore needs a real transform. `done` itself may be empty.
 */
#include "poker/PokerMotion.h"

#include "engine/Transform.h"
#include "engine/anim/Animator.h"
#include "engine/tween/Tw.h"

namespace q {

GameObject* AnimatorObject(Animator* anim) { return anim ? anim->gameObject : nullptr; }

Animator* FindAnimator(GameObject* obj) { return obj ? obj->GetComponent<Animator>() : nullptr; }

void PlayState(Animator* anim, const std::string& state) {
    if (anim) anim->Play(state);
}

void TweenPosition(Transform* t, Vector3 to, float seconds, Ease ease, std::function<void()> done) {
    if (!t) return;
    auto h = Tw::Move(t->gameObject, to, seconds).SetEase(ease);
    if (done) h.OnComplete(std::move(done));
}

void TweenRotation(Transform* t, Vector3 euler, float seconds, Ease ease, std::function<void()> done) {
    if (!t) return;
    auto h = Tw::LocalRotate(t->gameObject, euler, seconds).SetEase(ease);
    if (done) h.OnComplete(std::move(done));
}

}  // namespace q
