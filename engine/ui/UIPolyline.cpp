/*
 * Strokes a path as a mesh: each point gets two vertices across the line, and each segment's quad
 * joins neighbouring pairs, so adjoining segments share corners.
 */
#include "engine/ui/UIPolyline.h"

#include <cmath>

namespace q {
namespace {
Vector2 Normal(Vector2 a, Vector2 b) {
    Vector2 d = b - a;
    float len = d.Length();
    if (len < 1e-6f) return {0, 0};
    return {-d.y / len, d.x / len};
}
}  // namespace

void UIPolyline::Populate(UIMesh& mesh) {
    size_t n = points.size();
    if (n < 2 || width <= 0) return;
    Color32 c = Color32::From(color);
    float hw = width / 2;
    size_t segs = closed ? n : n - 1;
    // One quad per segment, with a mitred joint (bevelled when the turn is sharp) at each inner point.
    uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
    for (size_t i = 0; i < n; ++i) {
        bool hasPrev = closed || i > 0, hasNext = closed || i + 1 < n;
        Vector2 p = points[i];
        Vector2 nPrev = hasPrev ? Normal(points[(i + n - 1) % n], p) : Vector2{0, 0};
        Vector2 nNext = hasNext ? Normal(p, points[(i + 1) % n]) : Vector2{0, 0};
        Vector2 m = !hasPrev ? nNext : !hasNext ? nPrev : nPrev + nNext;
        float ml = m.Length();
        // The two normals cancel when the path doubles straight back; dividing by that length
        // would blow up, so one side's normal serves.
        if (ml < 1e-6f)
            m = hasNext ? nNext : nPrev;
        else
            m = m / ml;
        float cosHalf = hasPrev && hasNext ? m.x * nNext.x + m.y * nNext.y : 1.f;
        // Dividing by the cosine keeps the width through a turn: at a right angle, width 8 gives 4
        // / 0.707, about 5.7 each side.
        float len = hw / std::max(cosHalf, 0.35f);  // caps the mitre of sharp turns
        mesh.AddVertex(p + m * len, c);
        mesh.AddVertex(p - m * len, c);
    }
    for (size_t s = 0; s < segs; ++s) {
        // The modulo matters only for a closed path, whose last segment ends at the first pair.
        uint32_t a = base + static_cast<uint32_t>(2 * s), b = base + static_cast<uint32_t>(2 * ((s + 1) % n));
        mesh.indices.insert(mesh.indices.end(), {a, a + 1, b + 1, a, b + 1, b});
    }
}

}  // namespace q
