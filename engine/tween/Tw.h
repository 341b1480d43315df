#pragma once
// Tween shortcuts for the properties the game animates. Each binds the tween to the object it animates (a
// graphic's or group's own object), so it dies with it. A null target logs an error and gives an inert handle.
// Durations are seconds; the default ease is OutQuad (shakes, punches and timers run linearly).
#include <functional>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/tween/Gradient.h"
#include "engine/tween/Tween.h"

namespace q {

class Graphic;
class CanvasGroup;

enum class RotateMode {
    Fast,           // each axis takes the short way round (never more than 180 degrees)
    FastBeyond360,  // straight from the start angles to the end angles, full turns included
};

namespace Tw {

// World position.
TweenHandle Move(GameObject* obj, Vector3 to, float duration);
TweenHandle MoveX(GameObject* obj, float to, float duration);
TweenHandle MoveY(GameObject* obj, float to, float duration);
// Local position (relative to the parent).
TweenHandle LocalMove(GameObject* obj, Vector3 to, float duration);
TweenHandle LocalMoveX(GameObject* obj, float to, float duration);
TweenHandle LocalMoveY(GameObject* obj, float to, float duration);
// Anchored position of a rectangle.
TweenHandle AnchorPos(GameObject* obj, Vector2 to, float duration);
TweenHandle AnchorPosX(GameObject* obj, float to, float duration);
TweenHandle AnchorPosY(GameObject* obj, float to, float duration);

// Euler angles in degrees. World angles are taken as the parents' angles plus the local ones.
TweenHandle Rotate(GameObject* obj, Vector3 euler, float duration, RotateMode mode = RotateMode::Fast);
TweenHandle LocalRotate(GameObject* obj, Vector3 euler, float duration, RotateMode mode = RotateMode::Fast);
// Turns by `by` degrees from where it is, full turns included.
TweenHandle RotateBy(GameObject* obj, Vector3 by, float duration);

TweenHandle Scale(GameObject* obj, Vector3 to, float duration);
TweenHandle Scale(GameObject* obj, float uniform, float duration);
TweenHandle ScaleX(GameObject* obj, float to, float duration);
TweenHandle ScaleY(GameObject* obj, float to, float duration);
// Size delta of a rectangle.
TweenHandle Size(GameObject* obj, Vector2 to, float duration);

TweenHandle ColorTo(Graphic* graphic, Color to, float duration);
TweenHandle Fade(Graphic* graphic, float alpha, float duration);
TweenHandle Fade(CanvasGroup* group, float alpha, float duration);
// The graphic's colour runs along `gradient` (its start value is not used).
TweenHandle GradientColor(Graphic* graphic, const Gradient& gradient, float duration);

// Jitters around the current value and comes back to it. `strength` per axis (a float shakes x and y for a
// position, z for a rotation); `vibrato` shakes per second; `randomness` 0..180 degrees of direction spread.
TweenHandle ShakePosition(GameObject* obj, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                          bool fadeOut = true);
TweenHandle ShakePosition(GameObject* obj, float duration, float strength, int vibrato = 10, float randomness = 90,
                          bool fadeOut = true);
TweenHandle ShakeRotation(GameObject* obj, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                          bool fadeOut = true);
TweenHandle ShakeRotation(GameObject* obj, float duration, float strength, int vibrato = 10, float randomness = 90,
                          bool fadeOut = true);

// Kicks the value by `punch` and springs back to it: `vibrato` swings per second, `elasticity` 0..1 how far
// the swings go past the start value.
TweenHandle PunchScale(GameObject* obj, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
TweenHandle PunchPosition(GameObject* obj, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
TweenHandle PunchRotation(GameObject* obj, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);

// Any property through a getter and a setter. Pass the object that owns what the functions touch, so the
// tween dies with it (nullptr when they touch nothing that can die: it then dies at the next scene load).
TweenHandle To(GameObject* target, std::function<float()> get, std::function<void(float)> set, float to,
               float duration);
TweenHandle To(GameObject* target, std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 to,
               float duration);
TweenHandle To(GameObject* target, std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to,
               float duration);
TweenHandle To(GameObject* target, std::function<Color()> get, std::function<void(Color)> set, Color to,
               float duration);
// A value that belongs to nobody: only the setter sees it.
TweenHandle Virtual(float from, float to, float duration, std::function<void(float)> set, GameObject* target = nullptr);

// Only time passes; use its callbacks.
TweenHandle Timer(float duration, GameObject* target = nullptr);
// Calls `fn` after `seconds` (of unscaled time when asked), unless killed or `target` dies first (with no
// target: unless a scene load comes first). Behaviours use Behaviour::DelayedCall, bound to their object.
TweenHandle DelayedCall(float seconds, std::function<void()> fn, GameObject* target = nullptr,
                        bool unscaledTime = false);

}  // namespace Tw
}  // namespace q
