/*
 * Builds curves from keyframes and reads values between them. The keyed constructor and the
 * factories go through AddKey, which keeps keys_ in strictly rising time; Evaluate's binary search
 * and its division by dt depend on that. EvaluateNormalized maps progress onto the time span and
 * hands over to Evaluate.
 */
#include "engine/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace q {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) {
    for (const auto& k : keys) AddKey(k);
}

void AnimationCurve::AddKey(Keyframe key) {
    // A NaN time would break the sorted order that the searches rely on.
    if (!std::isfinite(key.time) || std::isnan(key.value)) return;
    auto it =
        std::lower_bound(keys_.begin(), keys_.end(), key.time, [](const Keyframe& k, float t) { return k.time < t; });
    if (it != keys_.end() && it->time == key.time)
        *it = key;
    else
        keys_.insert(it, key);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (std::isnan(time) || time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The clamps above leave time strictly inside the span, so b exists and has a key before it.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    float dt = b.time - a.time;
    float s = (time - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    // Tangents are slopes per unit of time, hence the dt factors. With flat tangents from value 0
    // to 1, s = 0.25 gives 0.15625.
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

float AnimationCurve::EvaluateNormalized(float progress) const {
    // An empty curve acts as linear easing here, unlike the 0 from Evaluate.
    if (keys_.empty()) return progress;
    if (progress <= 0) return keys_.front().value;
    if (progress >= 1) return keys_.back().value;
    return Evaluate(StartTime() + (EndTime() - StartTime()) * progress);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times leave a single key valued v1, since the second replaces the first.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve{{t0, v0, 0, slope}, {t1, v1, slope, 0}};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve{{t0, v0, 0, 0}, {t1, v1, 0, 0}};
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve{{t0, value, 0, 0}, {t1, value, 0, 0}};
}

}  // namespace q
