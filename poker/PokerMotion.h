#pragma once
// The few motions the table uses, over the engine's tweens and animators.
#include <functional>
#include <string>

#include "engine/Math.h"
#include "engine/tween/Ease.h"

namespace q {

class Animator;
class Transform;

class GameObject;

// The object an animator drives (nullptr for none).
GameObject* AnimatorObject(Animator* anim);
// The animator on `obj` (nullptr for none).
Animator* FindAnimator(GameObject* obj);
// Plays `state` on `anim` (nothing when it is missing).
void PlayState(Animator* anim, const std::string& state);
// Tweens the world position / local Euler angles; `done` runs when the tween completes.
void TweenPosition(Transform* t, Vector3 to, float seconds, Ease ease, std::function<void()> done);
void TweenRotation(Transform* t, Vector3 euler, float seconds, Ease ease, std::function<void()> done);

}  // namespace q
