#pragma once
// What part of the canvas the window shows. The 1920 x 1080 reference (the play area) keeps its coordinates
// whatever the window's shape: a window wider or taller than 16:9 shows more canvas beyond it instead of black
// bars, at the scale that fits the play area inside the safe area (on a wide phone that is the screen's short
// side). UI roots are laid out in the safe area, so controls anchored to an edge stay clear of a notch;
// full-screen art and dim layers reach the view's edges (`Image::coversScreen`, `Image::bleedsToEdges`).
// Process-wide: one window.
#include "engine/Math.h"

namespace q {

// Parts of the window a control must not sit under (a notch, rounded corners), in window pixels.
struct Insets {
    float left = 0, top = 0, right = 0, bottom = 0;
};

class Screen {
public:
    // The window is `width` x `height` pixels (the insets in the same pixels), with `pixelsPerPoint` of them to
    // a point (a browser's CSS pixel; more than 1 on a high-density screen). A window of nothing keeps the
    // view it had.
    static void Fit(float width, float height, Insets safe = {}, float pixelsPerPoint = 1);
    // Back to the reference: the view is the play area (tests, a new headless run).
    static void Reset() { Fit(kReferenceWidth, kReferenceHeight); }

    // The whole window, in canvas pixels (origin lower left, y up; the play area is 0..1920 x 0..1080).
    static Rect View();
    // The part of the view clear of the insets, in canvas pixels; it always holds the play area.
    static Rect SafeArea();
    // Window pixels per canvas pixel.
    static float Scale();
    // Points per canvas pixel: how big a canvas size looks to the eye and the thumb.
    static float PointScale();
    // A window pixel (origin top left, y down) in canvas pixels.
    static Vector2 ToCanvas(float windowX, float windowY);

    static constexpr float kReferenceWidth = 1920.f;
    static constexpr float kReferenceHeight = 1080.f;
};

}  // namespace q
