/*
 * Holds the mesh helpers and the default way a graphic is registered, drawn and hit. Attaching
 * adds the graphic to its object's registry entry and the destructor takes it out. Draw lets
 * Populate fill one shared mesh in local space, moves it to canvas space, shades it and hands it
 * to the draw list.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/ui/UIRegistry.h"

namespace q {
namespace {
// Scratch buffers reused by every default Draw, so a frame allocates nothing once they have grown.
UIMesh& ScratchMesh() {
    // One mesh serves every caller, so a Draw started inside Populate would clear the mesh being
    // filled.
    static UIMesh mesh;
    return mesh;
}
}  // namespace

// Corners go lower left, upper left, upper right, lower right; v runs down, so max.y takes
// uvTopLeft.y.
void UIMesh::AddQuad(Vector2 min, Vector2 max, Vector2 uvTopLeft, Vector2 uvBottomRight, Color32 c) {
    uint32_t base = static_cast<uint32_t>(vertices.size());
    vertices.push_back({{min.x, min.y}, c, {uvTopLeft.x, uvBottomRight.y}});
    vertices.push_back({{min.x, max.y}, c, {uvTopLeft.x, uvTopLeft.y}});
    vertices.push_back({{max.x, max.y}, c, {uvBottomRight.x, uvTopLeft.y}});
    vertices.push_back({{max.x, min.y}, c, {uvBottomRight.x, uvBottomRight.y}});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

uint32_t UIMesh::AddVertex(Vector2 pos, Color32 c, Vector2 uv) {
    vertices.push_back({pos, c, uv});
    return static_cast<uint32_t>(vertices.size() - 1);
}

// A graphic that was never attached has no entry to leave. The list reference is not used after
// Release.
Graphic::~Graphic() {
    if (!gameObject) return;
    auto& g = UIRegistry::Get(gameObject).graphics;
    std::erase(g, this);
    UIRegistry::Release(gameObject);
}

void Graphic::OnAttached() { UIRegistry::Get(gameObject).graphics.push_back(this); }

Affine2 Graphic::ToAffine(const Matrix4& m) {
    return {m.at(0, 0), m.at(1, 0), m.at(0, 1), m.at(1, 1), m.at(0, 3), m.at(1, 3)};
}

// Saturation 0 turns (200, 100, 50) into grey 124; alpha is left out of the greying.
Color32 Graphic::Shade(Color32 c, Color f, float saturation) {
    float r = c.r * f.r, g = c.g * f.g, b = c.b * f.b;
    if (saturation < 1) {
        float grey = 0.299f * r + 0.587f * g + 0.114f * b;
        r = grey + (r - grey) * saturation;
        g = grey + (g - grey) * saturation;
        b = grey + (b - grey) * saturation;
    }
    // Adding a half rounds to nearest, and the clamp keeps factors above 1 from wrapping round.
    auto cv = [](float v) { return static_cast<uint8_t>(std::clamp(v + 0.5f, 0.f, 255.f)); };
    return {cv(r), cv(g), cv(b), cv(c.a * f.a)};
}

void Graphic::Draw(DrawList& list, const Matrix4& localToCanvas, float alpha, const Rect* clip) {
    UIMesh& mesh = ScratchMesh();
    mesh.Clear();
    Populate(mesh);
    if (mesh.indices.empty()) return;
    Affine2 m = ToAffine(localToCanvas);
    Color f = DrawFactor(alpha);
    bool plain = f == Color(1, 1, 1, 1) && drawSaturation >= 1;
    const Rect safe = Screen::SafeArea(), view = Screen::View();
    // Works on canvas positions, so it must follow the transform. With the safe edge at 40 and the
    // view edge at 0, a vertex at 40.3 moves to 0 and one at 41 stays.
    auto bleed = [](float& v, float safeEdge, float viewEdge, bool low) {
        if (low ? v <= safeEdge + 0.5f : v >= safeEdge - 0.5f) v = viewEdge;
    };
    for (auto& v : mesh.vertices) {
        v.pos = m.Apply(v.pos);
        if (bleedsToEdges) {
            bleed(v.pos.x, safe.xMin(), view.xMin(), true);
            bleed(v.pos.x, safe.xMax(), view.xMax(), false);
            bleed(v.pos.y, safe.yMin(), view.yMin(), true);
            bleed(v.pos.y, safe.yMax(), view.yMax(), false);
        }
        if (!plain) v.color = Shade(v.color, f, drawSaturation);
    }
    list.AddTriangles(mesh.texture, mesh.vertices.data(), mesh.vertices.size(), mesh.indices.data(),
                      mesh.indices.size(), clip);
}

bool Graphic::Raycast(Vector2 localPoint) const {
    auto* t = transform();
    return t && t->rect().Contains(localPoint);
}

}  // namespace q
