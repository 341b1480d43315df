#pragma once
// Base of everything the UI draws. A graphic fills vertices in its object's local space; the canvas
// transforms them to the screen, applies the transparency of enclosing CanvasGroups and the rectangle masks.
#include <vector>

#include "engine/Behaviour.h"
#include "engine/DrawList.h"
#include "engine/Math.h"

namespace q {

// Vertices of one graphic, in the object's local space (pixels, relative to the pivot).
struct UIMesh {
    TextureId texture = kNoTexture;
    std::vector<Vertex> vertices;  // pos in local space
    std::vector<uint32_t> indices;
    void Clear() {
        texture = kNoTexture;
        vertices.clear();
        indices.clear();
    }
    void AddQuad(Vector2 min, Vector2 max, Vector2 uvTopLeft, Vector2 uvBottomRight, Color32 color);
    // Appends a vertex and returns its index.
    uint32_t AddVertex(Vector2 pos, Color32 color, Vector2 uv = {0, 0});
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c) { indices.insert(indices.end(), {a, b, c}); }
};

class Graphic : public Behaviour {
public:
    ~Graphic() override;

    Color color{1, 1, 1, 1};
    bool raycastTarget = true;  // takes pointer input (and blocks what lies below)
    // Multiplied into `color` when drawing; a Selectable sets it on its target (normal, pressed, disabled).
    Color tint{1, 1, 1, 1};
    // Sides drawn on the safe area's sides are drawn out to the view's (a bar under a notch).
    bool bleedsToEdges = false;

    // Fills `mesh` in local space. Text graphics emit text runs instead (see Text).
    virtual void Populate(UIMesh& mesh) = 0;
    // Draws the graphic; the default transforms Populate()'s mesh with `localToCanvas`.
    virtual void Draw(DrawList& list, const Matrix4& localToCanvas, float alpha, const Rect* clip);

    // Hit test in local space (the rectangle by default).
    virtual bool Raycast(Vector2 localPoint) const;

    // Saturation of the subtree this graphic is drawn in (disabled controls are drawn greyed); set by the
    // UI walk right before Draw.
    float drawSaturation = 1;

    // The 2D part of a local-to-canvas matrix (UI drops z).
    static Affine2 ToAffine(const Matrix4& m);
    // `c` multiplied by `factor` and pulled towards its grey by 1 - `saturation`.
    static Color32 Shade(Color32 c, Color factor, float saturation);

protected:
    void OnAttached() override;
    // Colour factor for this draw: tint times the groups' alpha.
    Color DrawFactor(float alpha) const { return {tint.r, tint.g, tint.b, tint.a * alpha}; }
};

}  // namespace q
