/*
 * Stores tracks as cleaned, time-ordered keys and finds a value by easing between the two keys
 * around the asked time.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace q {

float AnimTrack::Evaluate(float time) const {
    if (keys.empty()) return 0;
    // Written as a negation so that a NaN time also ends here.
    if (!(time > keys.front().time)) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key later than time. The range checks above guarantee that it has a
    // predecessor, and a.time <= time < b.time keeps the division below from being by zero.
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const AnimKey& k) { return t < k.time; });
    const AnimKey& b = *it;
    const AnimKey& a = *(it - 1);
    if (property == AnimProperty::Active) return a.value;
    float e = EaseEvaluate(a.ease, (time - a.time) / (b.time - a.time));
    return e == 1 ? b.value : a.value + (b.value - a.value) * e;
}

AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : name_(std::move(name)), length_(std::isfinite(length) ? std::max(0.f, length) : 0.f), loop_(loop) {}

AnimationClip& AnimationClip::AddTrack(std::string path, AnimProperty property, std::vector<AnimKey> keys) {
    std::erase_if(keys, [](const AnimKey& k) { return !std::isfinite(k.time) || std::isnan(k.value); });
    if (keys.empty()) return *this;
    // Stability keeps two keys at one time, a jump, in the given order.
    std::stable_sort(keys.begin(), keys.end(), [](const AnimKey& x, const AnimKey& y) { return x.time < y.time; });
    tracks_.push_back({std::move(path), property, std::move(keys)});
    return *this;
}

}  // namespace q
