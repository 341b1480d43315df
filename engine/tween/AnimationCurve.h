#pragma once
// A response curve: keyframes joined by cubic Hermite segments, held flat outside the first and last key.
// Used as a custom easing (progress 0..1 mapped across the curve's keys) and by the game's tuning data.
#include <initializer_list>
#include <vector>

namespace q {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key; an infinite tangent holds the previous value (a step)
    float outTangent = 0;  // slope leaving the key
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);

    // Keys are kept sorted by time; a key at the time of an existing one replaces it.
    void AddKey(Keyframe key);
    void AddKey(float time, float value) { AddKey(Keyframe{time, value, 0, 0}); }
    const std::vector<Keyframe>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }

    // Value at `time`; 0 for an empty curve.
    float Evaluate(float time) const;
    // Value at `progress` 0..1 across the keys' time span (how a tween uses the curve as its easing).
    float EvaluateNormalized(float progress) const;

    float StartTime() const { return keys_.empty() ? 0 : keys_.front().time; }
    float EndTime() const { return keys_.empty() ? 0 : keys_.back().time; }

    // Straight line between two keys (tangents set to the slope).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat tangents at both ends: slow start and slow stop.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

private:
    std::vector<Keyframe> keys_;
};

}  // namespace q
