#pragma once
// Small enums and records shared by the UI widgets.

namespace q {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
// Horizontal part of an anchor: 0 left, 0.5 centre, 1 right; vertical: 0 upper, 0.5 middle, 1 lower.
inline float AnchorX(TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
inline float AnchorY(TextAnchor a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

}  // namespace q
