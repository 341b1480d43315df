/*
 * Holds the longer conversions: colour text to channels, Euler angles to a matrix, and the inverse
 * of an affine matrix. Unusable input yields a neutral result, white or the identity, and no
 * error.
 */
#include "engine/Math.h"

#include <cstring>

namespace q {

Color Color::Hex(const char* hex) {
    auto nib = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if (!hex || hex[0] != '#') return White();
    size_t n = std::strlen(hex + 1);
    if (n != 6 && n != 8) return White();
    // Alpha starts at 1 and stays there for six digits. "#FF8000" gives 255/255, 128/255 and 0, so
    // about (1, 0.502, 0, 1).
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < n / 2; ++i) {
        int hi = nib(hex[1 + 2 * i]), lo = nib(hex[2 + 2 * i]);
        if (hi < 0 || lo < 0) return White();
        ch[i] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    return {ch[0], ch[1], ch[2], ch[3]};
}

Matrix4 Matrix4::Rotate(Vector3 e) {
    auto rx = [](float deg) {
        Matrix4 r;
        float c = std::cos(deg * Deg2Rad), s = std::sin(deg * Deg2Rad);
        r.at(1, 1) = c;
        r.at(1, 2) = -s;
        r.at(2, 1) = s;
        r.at(2, 2) = c;
        return r;
    };
    auto ry = [](float deg) {
        Matrix4 r;
        float c = std::cos(deg * Deg2Rad), s = std::sin(deg * Deg2Rad);
        r.at(0, 0) = c;
        r.at(0, 2) = s;
        r.at(2, 0) = -s;
        r.at(2, 2) = c;
        return r;
    };
    auto rz = [](float deg) {
        Matrix4 r;
        float c = std::cos(deg * Deg2Rad), s = std::sin(deg * Deg2Rad);
        r.at(0, 0) = c;
        r.at(0, 1) = -s;
        r.at(1, 0) = s;
        r.at(1, 1) = c;
        return r;
    };
    // The rightmost factor acts first on a vector. Reordering the product changes the result as
    // soon as two angles are non-zero.
    return ry(e.y) * rx(e.x) * rz(e.z);
}

// Assumes the bottom row is 0, 0, 0, 1 and never reads it.
Matrix4 Matrix4::InverseAffine() const {
    // Inverse of the upper 3x3 by cofactors, then the translation.
    const float a = at(0, 0), b = at(0, 1), c = at(0, 2);
    const float d = at(1, 0), e = at(1, 1), f = at(1, 2);
    const float g = at(2, 0), h = at(2, 1), i = at(2, 2);
    const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    Matrix4 r;
    // A flattened matrix has no inverse and gives the identity. Tiny scales count as flat too:
    // 0.00001 on each axis has a determinant of 1e-15.
    if (std::fabs(det) < 1e-12f) return r;
    const float id = 1.f / det;
    r.at(0, 0) = (e * i - f * h) * id;
    r.at(0, 1) = (c * h - b * i) * id;
    r.at(0, 2) = (b * f - c * e) * id;
    r.at(1, 0) = (f * g - d * i) * id;
    r.at(1, 1) = (a * i - c * g) * id;
    r.at(1, 2) = (c * d - a * f) * id;
    r.at(2, 0) = (d * h - e * g) * id;
    r.at(2, 1) = (b * g - a * h) * id;
    r.at(2, 2) = (a * e - b * d) * id;
    Vector3 t{at(0, 3), at(1, 3), at(2, 3)};
    // Undoing p' = M*p + t gives p = M⁻¹*p' - M⁻¹*t, so the new translation is the old one through
    // the inverted 3x3, negated.
    Vector3 it = r.MultiplyVector(t);
    r.at(0, 3) = -it.x;
    r.at(1, 3) = -it.y;
    r.at(2, 3) = -it.z;
    return r;
}

}  // namespace q
