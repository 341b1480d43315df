/*
 * Supplies plain copyable values and the arithmetic on them, with no shared state. Default
 * transforms are the identity and default colours opaque white, so an untouched value changes
 * nothing when multiplied in. Angles are taken in degrees and turned into radians inside the
 * rotation builders. Both transform types compose right to left: in A * B, B acts first.
 */
#pragma once
// Small value types shared by the whole game: vectors, colours, rectangles, 2D affine transforms.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace q {

constexpr float kPi = 3.14159265358979323846f;
constexpr float Deg2Rad = kPi / 180.0f;
constexpr float Rad2Deg = 180.0f / kPi;

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Exact comparison of each component with no tolerance, so values that went through different
    // arithmetic may differ in the last bit.
    constexpr bool operator==(const Vector2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // t is not clamped: from 0 to 10, t = 1.5 gives 15. Callers that need to stay between the ends
    // pass t through Clamp01 first.
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Not explicit on purpose of use: a Vector2 can be passed wherever a Vector3 is taken, and
    // lands on z = 0.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr bool operator==(const Vector3&) const = default;
    constexpr Vector2 xy() const { return {x, y}; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of the arguments sets the sign: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and
    // swapping them gives (0, 0, -1).
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 zero() { return {0, 0, 0}; }
};

// Linear RGBA in 0..1, as the widgets and tweens use it.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    // Channel by channel, alpha included, so it works as a tint: white leaves the other colour as
    // it is, and half alpha on both sides gives a quarter.
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color Lerp(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    // "#RRGGBB" or "#RRGGBBAA"; anything else reads as white.
    static Color Hex(const char* hex);
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    // Transparent black: a Lerp from here to an opaque colour brings up the colour channels along
    // with alpha.
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

struct Color32 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    static Color32 From(Color c) {
        // Clamping comes first because a float outside 0..255 does not fit uint8_t. Rounding to
        // nearest sends 0.5 to 127.5 and then to 128, where truncation would give 127.
        auto cv = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
        return {cv(c.r), cv(c.g), cv(c.b), cv(c.a)};
    }
};

// Axis-aligned rectangle; x/y is the lower-left corner in the y-up canvas space.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
    // All four edges count as inside, so a point on the border shared by two neighbouring
    // rectangles is in both, and a rectangle of zero size still contains its own corner.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    static Rect Intersect(const Rect& a, const Rect& b) {
        float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
        float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
        // Rectangles that do not overlap give a size of zero, never a negative one: 0..10 against
        // 20..30 has x0 = 20 and x1 = 10, and the width of -10 becomes 0.
        return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    }
};

// 2D affine transform: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    constexpr Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // For directions and sizes, which must not move with the translation.
    constexpr Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // Moving by (10, 0) times scaling by 2 takes (1, 1) to (12, 2); the other way round the move
    // is scaled as well and the point lands on (22, 2).
    constexpr Affine2 operator*(const Affine2& o) const {  // this after o
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine2 Inverse() const {
        float det = a * d - b * c;
        // A transform squashed to a line or a point cannot be undone; the identity comes back,
        // which the caller cannot tell from a real inverse.
        if (std::fabs(det) < 1e-12f) return {};
        float id = 1.f / det;
        return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
    }
    // Scale, then rotation, then translation. With t = (10, 0), 90 degrees and s = (2, 1), the
    // point (1, 0) becomes (2, 0), then (0, 2), then (10, 2).
    static Affine2 TRS(Vector2 t, float rotationDeg, Vector2 s) {
        float r = rotationDeg * Deg2Rad, cs = std::cos(r), sn = std::sin(r);
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
    }
};

// Column-major 4x4 affine matrix for transforms (UI drops z when it draws; world meshes go through a camera).
struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Columns lie one after another, so the translation in column 3 sits in m[12] to m[14].
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    Matrix4 operator*(const Matrix4& o) const {
        // The product goes into a separate matrix, since each entry still needs the untouched
        // inputs.
        Matrix4 r;
        for (int c = 0; c < 4; ++c)
            for (int rr = 0; rr < 4; ++rr) {
                float v = 0;
                for (int k = 0; k < 4; ++k) v += at(rr, k) * o.at(k, c);
                r.at(rr, c) = v;
            }
        return r;
    }
    Vector3 MultiplyPoint(Vector3 p) const {
        float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
        float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
        float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
        float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
        // Affine matrices keep w at 1 and skip the division. A w of 0 is left undivided as well,
        // to avoid infinities.
        if (w != 0 && w != 1) return {x / w, y / w, z / w};
        return {x, y, z};
    }
    // Leaves out column 3, so translation has no effect. InverseAffine relies on this while its
    // result is still half built.
    Vector3 MultiplyVector(Vector3 v) const {
        return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z, at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
                at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
    }
    static Matrix4 Translate(Vector3 t) {
        Matrix4 r;
        r.at(0, 3) = t.x;
        r.at(1, 3) = t.y;
        r.at(2, 3) = t.z;
        return r;
    }
    static Matrix4 Scale(Vector3 s) {
        Matrix4 r;
        r.at(0, 0) = s.x;
        r.at(1, 1) = s.y;
        r.at(2, 2) = s.z;
        return r;
    }
    // Euler angles in degrees, applied z, then x, then y (the usual game-engine order).
    static Matrix4 Rotate(Vector3 eulerDeg);
    static Matrix4 TRS(Vector3 t, Vector3 eulerDeg, Vector3 s) { return Translate(t) * Rotate(eulerDeg) * Scale(s); }
    Matrix4 InverseAffine() const;
};

inline float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace q
