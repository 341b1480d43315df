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
        vertices.clear();
        indices.clear();
    }
    void AddQuad(Vector2 min, Vector2 max, Vector2 uvTopLeft, Vector2 uvBottomRight, Color32 color);
};

class Graphic : public Behaviour {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;  // takes pointer input (and blocks what lies below)

    // Fills `mesh` in local space. Text graphics emit text runs instead (see Text).
    virtual void Populate(UIMesh& mesh) = 0;
    // Draws the graphic; the default transforms Populate()'s mesh with `localToCanvas`.
    virtual void Draw(DrawList& list, const Matrix4& localToCanvas, float alpha, const Rect* clip);

    // Hit test in local space (the rectangle by default).
    virtual bool Raycast(Vector2 localPoint) const;
};

}  // namespace q
