#pragma once
// Easing curves: t in 0..1 to eased progress (0 at the start, 1 at the end; some overshoot in between).
#include <limits>
#include <optional>
#include <string_view>

namespace q {

enum class Ease {
    Unset,  // "no easing chosen": tweens use their default (OutQuad); scene data uses it to switch a part off
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    // The value swings between start (0) and end (1) instead of moving once: overshoot = number of swings,
    // period in -1..1 weights them (0 all full height, > 0 they die down, < 0 they build up).
    Flash,
    InFlash,
    OutFlash,
    InOutFlash,
};

// Pass as overshoot/period for the curve's own default (back 1.70158, elastic amplitude 1 and period 0.3,
// flash 2 swings and period 0).
inline constexpr float kEaseDefault = std::numeric_limits<float>::quiet_NaN();
inline constexpr float kBackOvershoot = 1.70158f;
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutFlash) + 1;

// Eased progress at `t` (clamped to 0..1). Every curve gives exactly 0 at t = 0 and exactly 1 at t = 1, except
// the flash family, which ends on 1 after an odd number of swings and on 0 after an even one.
float EaseEvaluate(Ease ease, float t, float overshootOrAmplitude = kEaseDefault, float period = kEaseDefault);

// Canonical name ("InOutBack").
std::string_view EaseName(Ease ease);
// Lenient lookup for scene data: case and separators are ignored, an "ease" prefix is dropped, and the curve
// family may come first or last: "easeInOutBack", "InOutBack", "in-out-back", "back-in-out", "sine-in",
// "linear" all work. Unknown names give nothing.
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace q
