/*
 * Maps an easing kind and progress to an eased value, and converts kinds to and from names.
 * EaseEvaluate settles NaN progress and the ends first, then picks a formula, so the formulas see
 * progress above 0 and, flash kinds aside, below 1. Its o argument is the overshoot for back
 * kinds, the amplitude for elastic ones and the swing count for flash ones; NaN picks a default.
 * FlashCurve calls back into EaseEvaluate to shape each swing. Name lookup compares normalised
 * spellings with the table in EaseName.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace q {
namespace {

constexpr float kPiF = 3.14159265358979323846f;
constexpr float kHalfPi = kPiF / 2;
constexpr float kTwoPi = kPiF * 2;

// Four parabolas of equal steepness; the later three are shifted to their own centres and bottom
// out at 0.75, 0.9375 and 0.984375. Neighbours meet at 1, and at t = 1 the last has an offset of
// 0.125 / 2.75, which adds 0.015625 and lands on 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Elastic amplitude below 1 would not reach the end value; it is raised to 1 (and the phase then starts at a
// quarter period).
void ElasticShape(float amplitude, float period, float& a, float& p, float& s) {
    a = std::isnan(amplitude) ? 1.f : amplitude;
    p = period;
    if (a < 1) {
        a = 1;
        s = p / 4;
    } else {
        // Picks the phase where a * sin(s * 2pi / p) is 1, which makes the out curve start at 0.
        // Amplitude 2 with period 0.3 gives asin(0.5) = pi / 6 and s = 0.025.
        s = p / kTwoPi * std::asin(1 / a);
    }
}

float InElastic(float t, float amplitude, float period) {
    float a, p, s;
    ElasticShape(amplitude, std::isnan(period) || period <= 0 ? 0.3f : period, a, p, s);
    t -= 1;
    return -(a * std::pow(2.f, 10 * t) * std::sin((t - s) * kTwoPi / p));
}

float OutElastic(float t, float amplitude, float period) {
    float a, p, s;
    ElasticShape(amplitude, std::isnan(period) || period <= 0 ? 0.3f : period, a, p, s);
    return a * std::pow(2.f, -10 * t) * std::sin((t - s) * kTwoPi / p) + 1;
}

float InOutElastic(float t, float amplitude, float period) {
    float a, p, s;
    ElasticShape(amplitude, std::isnan(period) || period <= 0 ? 0.45f : period, a, p, s);
    // Progress becomes -1 to 1; both halves give 0.5 at 0, so they join without a jump.
    t = t * 2 - 1;
    if (t < 0) return -0.5f * (a * std::pow(2.f, 10 * t) * std::sin((t - s) * kTwoPi / p));
    return a * std::pow(2.f, -10 * t) * std::sin((t - s) * kTwoPi / p) * 0.5f + 1;
}

// One swing per step: odd steps rise from 0 to the step's peak, even steps fall back to 0. `inner` shapes
// each swing. The last rise always reaches 1, so an odd count lands on the end value.
float FlashCurve(float t, float count, float period, Ease inner) {
    float n = std::isnan(count) ? 2.f : std::max(1.f, count);
    float w = std::isnan(period) ? 0.f : std::clamp(period, -1.f, 1.f);
    float pos = t * n;
    // The small slack keeps a count such as 3.00001 from adding a fourth step.
    int steps = static_cast<int>(std::ceil(n - 1e-4f));
    int k = std::clamp(static_cast<int>(std::ceil(pos)), 1, steps);
    float f = std::clamp(pos - static_cast<float>(k - 1), 0.f, 1.f);
    float e = EaseEvaluate(inner, f);
    bool rising = k % 2 == 1;
    int peak = (k + 1) / 2, peaks = (steps + 1) / 2;
    float h = 1;
    // A positive period lowers later peaks, a negative one earlier peaks. With 4 steps there are 2
    // peaks: period 1 gives heights 1 and 0.5, period -1 gives 0.5 and 1.
    if (peaks > 1 && w > 0) h = 1 - w * static_cast<float>(peak - 1) / static_cast<float>(peaks);
    if (peaks > 1 && w < 0) h = 1 + w * static_cast<float>(peaks - peak) / static_cast<float>(peaks);
    // Without this a positive period would leave an odd count short of the end value: 5 steps at
    // period 1 would finish at 1/3.
    if (rising && k == steps) h = 1;
    return rising ? e * h : (1 - e) * h;
}

std::string Normalise(std::string_view name) {
    std::string s;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The prefix goes only when something follows it, so Ease.OutQuad and out_quad both become
    // outquad, while ease alone stays.
    if (s.size() > 4 && s.starts_with("ease")) s.erase(0, 4);
    return s;
}

}  // namespace

float EaseEvaluate(Ease ease, float t, float o, float period) {
    if (std::isnan(t)) t = 0;
    bool flash = ease == Ease::Flash || ease == Ease::InFlash || ease == Ease::OutFlash || ease == Ease::InOutFlash;
    if (t <= 0) return 0;
    // Flash kinds go on to FlashCurve, because an even count ends at 0, not 1.
    if (t >= 1 && !flash) return 1;
    t = std::min(t, 1.f);
    // Used by the back kinds only; elastic and flash kinds get o itself, since they replace NaN
    // with defaults of their own.
    const float s = std::isnan(o) ? kBackOvershoot : o;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPiF * t) - 1);
        case Ease::InQuad:
            return t * t;
        case Ease::Unset:
        case Ease::OutQuad:
            return -t * (t - 2);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            // u runs from -1 to 0, so this half starts at 0.5, where the first one stops; t = 0.75
            // gives 0.9375.
            float u = 2 * t - 2;
            return 0.5f * u * u * u + 1;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            float u = t - 1;
            return 1 - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8 * t * t * t * t;
            float u = t - 1;
            return 1 - 8 * u * u * u * u;
        }
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            float u = t - 1;
            return u * u * u * u * u + 1;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16 * t * t * t * t * t;
            float u = 2 * t - 2;
            return 0.5f * u * u * u * u * u + 1;
        }
        case Ease::InExpo:
            // At t = 0 this would give 1/1024, so the exact 0 comes from the early return above.
            return std::pow(2.f, 10 * (t - 1));
        case Ease::OutExpo:
            return 1 - std::pow(2.f, -10 * t);
        case Ease::InOutExpo:
            if (t < 0.5f) return 0.5f * std::pow(2.f, 20 * t - 10);
            return 1 - 0.5f * std::pow(2.f, -20 * t + 10);
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: {
            float u = t - 1;
            return std::sqrt(1 - u * u);
        }
        case Ease::InOutCirc:
            if (t < 0.5f) return 0.5f * (1 - std::sqrt(1 - 4 * t * t));
            {
                float u = 2 * t - 2;
                return 0.5f * (std::sqrt(1 - u * u) + 1);
            }
        case Ease::InElastic:
            return InElastic(t, o, period);
        case Ease::OutElastic:
            return OutElastic(t, o, period);
        case Ease::InOutElastic:
            return InOutElastic(t, o, period);
        case Ease::InBack:
            // For a positive s this dips below 0 until t reaches s / (s + 1); s = 1 and t = 0.25
            // give -0.03125.
            return t * t * ((s + 1) * t - s);
        case Ease::OutBack: {
            float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Ease::InOutBack: {
            // The s2 terms cancel at the midpoint, so both halves give 0.5 there whatever the
            // overshoot.
            float s2 = s * 1.525f, u = t * 2;
            if (u < 1) return 0.5f * (u * u * ((s2 + 1) * u - s2));
            u -= 2;
            return 0.5f * (u * u * ((s2 + 1) * u + s2) + 2);
        }
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? 0.5f * (1 - OutBounce(1 - 2 * t)) : 0.5f * OutBounce(2 * t - 1) + 0.5f;
        case Ease::Flash:
            return FlashCurve(t, o, period, Ease::Linear);
        case Ease::InFlash:
            return FlashCurve(t, o, period, Ease::InQuad);
        case Ease::OutFlash:
            return FlashCurve(t, o, period, Ease::OutQuad);
        case Ease::InOutFlash:
            return FlashCurve(t, o, period, Ease::InOutQuad);
    }
    // Reached by a value with no case above, such as a number cast to Ease, which then acts as
    // linear.
    return t;
}

std::string_view EaseName(Ease ease) {
    // Indexed by the enum's value, so the order here must follow the enum. EaseFromName searches
    // these names too.
    static constexpr std::string_view names[kEaseCount] = {
        "Unset",      "Linear",       "InSine",     "OutSine",   "InOutSine", "InQuad",     "OutQuad",   "InOutQuad",
        "InCubic",    "OutCubic",     "InOutCubic", "InQuart",   "OutQuart",  "InOutQuart", "InQuint",   "OutQuint",
        "InOutQuint", "InExpo",       "OutExpo",    "InOutExpo", "InCirc",    "OutCirc",    "InOutCirc", "InElastic",
        "OutElastic", "InOutElastic", "InBack",     "OutBack",   "InOutBack", "InBounce",   "OutBounce", "InOutBounce",
        "Flash",      "InFlash",      "OutFlash",   "InOutFlash"};
    int i = static_cast<int>(ease);
    return i >= 0 && i < kEaseCount ? names[i] : std::string_view{"Unset"};
}

std::optional<Ease> EaseFromName(std::string_view name) {
    std::string s = Normalise(name);
    if (s.empty()) return std::nullopt;
    auto lookup = [](std::string_view key) -> std::optional<Ease> {
        for (int i = 0; i < kEaseCount; ++i)
            if (Normalise(EaseName(static_cast<Ease>(i))) == key) return static_cast<Ease>(i);
        return std::nullopt;
    };
    if (auto e = lookup(s)) return e;
    if (s == "none") return Ease::Unset;
    // Family first: "backout", "sinein", "backinout", "flashinout".
    for (std::string_view mode : {"inout", "out", "in"}) {
        // A name like sineinout has no direct match; moving the mode to the front gives inoutsine,
        // which does. The size test skips a bare mode with no family.
        if (s.size() > mode.size() && s.ends_with(mode)) {
            std::string family = s.substr(0, s.size() - mode.size());
            if (auto e = lookup(std::string(mode) + family)) return e;
        }
    }
    return std::nullopt;
}

}  // namespace q
