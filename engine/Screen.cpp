/*
 * Derives one mapping between window pixels and canvas coordinates from the window's size and
 * insets. Fit alone changes it, and the other functions read the result of the last Fit that was
 * accepted.
 */
#include "engine/Screen.h"

#include <algorithm>

namespace q {
namespace {
struct State {
    Rect view{0, 0, Screen::kReferenceWidth, Screen::kReferenceHeight};
    Rect safe = view;
    float scale = 1;
    float pixelsPerPoint = 1;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void Screen::Fit(float width, float height, Insets in, float pixelsPerPoint) {
    in.left = std::max(0.f, in.left);
    in.top = std::max(0.f, in.top);
    in.right = std::max(0.f, in.right);
    in.bottom = std::max(0.f, in.bottom);
    const float safeW = width - in.left - in.right, safeH = height - in.top - in.bottom;
    if (!(safeW > 0) || !(safeH > 0)) return;  // also NaN
    auto& s = S();
    s.pixelsPerPoint = pixelsPerPoint > 0 ? pixelsPerPoint : 1;
    // The tighter direction decides. A 2400 x 1080 window without insets gives min(1.25, 1) = 1,
    // so the safe area starts at x = (1920 - 2400) / 2 = -240.
    s.scale = std::min(safeW / kReferenceWidth, safeH / kReferenceHeight);
    // The play area sits in the middle of the safe area; the view extends from there to the window's edges.
    s.safe = {(kReferenceWidth - safeW / s.scale) / 2, (kReferenceHeight - safeH / s.scale) / 2, safeW / s.scale,
              safeH / s.scale};
    // Canvas y grows upward, so the lower edge moves out by the bottom inset, not the top one.
    s.view = {s.safe.x - in.left / s.scale, s.safe.y - in.bottom / s.scale, width / s.scale, height / s.scale};
}

Rect Screen::View() { return S().view; }
Rect Screen::SafeArea() { return S().safe; }
float Screen::Scale() { return S().scale; }
float Screen::PointScale() { return S().scale / S().pixelsPerPoint; }

Vector2 Screen::ToCanvas(float windowX, float windowY) {
    const auto& s = S();
    return {s.view.x + windowX / s.scale, s.view.yMax() - windowY / s.scale};
}

}  // namespace q
