/*
 * Keeps colour keys sorted by time and samples between them; AddKey leaves the times finite,
 * clamped and unique, and Evaluate's binary search depends on that.
 */
#include "engine/tween/Gradient.h"

#include <algorithm>
#include <cmath>

namespace q {

Gradient::Gradient(std::initializer_list<GradientKey> keys) {
    for (const auto& k : keys) AddKey(k.color, k.time);
}

void Gradient::AddKey(Color color, float time) {
    if (!std::isfinite(time)) return;
    time = Clamp01(time);
    auto it =
        std::lower_bound(keys_.begin(), keys_.end(), time, [](const GradientKey& k, float t) { return k.time < t; });
    if (it != keys_.end() && it->time == time)
        it->color = color;
    else
        keys_.insert(it, GradientKey{color, time});
}

Color Gradient::Evaluate(float t) const {
    if (keys_.empty()) return Color::White();
    if (std::isnan(t) || t <= keys_.front().time) return keys_.front().color;
    if (t >= keys_.back().time) return keys_.back().color;
    // The checks above leave a key on both sides of t, so `it - 1` exists. Keys at 0.2 and 0.6
    // with t = 0.3 blend a quarter of the way.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const GradientKey& k) { return v < k.time; });
    const GradientKey& b = *it;
    const GradientKey& a = *(it - 1);
    return Color::Lerp(a.color, b.color, (t - a.time) / (b.time - a.time));
}

}  // namespace q
