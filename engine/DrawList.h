#pragma once
// What one frame shows: triangles and text runs in canvas pixels (1920 x 1080, origin lower left, y up),
// in drawing order. The engine fills it; a platform draws it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace q {

using TextureId = int;  // -1: no texture (plain colour)
using FontId = int;     // -1: none
constexpr TextureId kNoTexture = -1;

struct Vertex {
    Vector2 pos;
    Color32 color;
    Vector2 uv;  // 0..1, v down (row 0 of the image at v = 0)
};

struct DrawCmd {
    enum class Kind { Triangles, Text };
    Kind kind = Kind::Triangles;
    // Triangles: indices [firstIndex, firstIndex + indexCount) into DrawList::indices.
    TextureId texture = kNoTexture;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    // Text: one line; `transform` maps run space (x right from the start of the line, y up from the
    // baseline, in pixels of `pixelSize`) to the canvas.
    FontId font = -1;
    int pixelSize = 0;
    std::string text;
    Affine2 transform;
    Color32 color;
    // Clip rectangle in canvas pixels (rectangle masks); when `clip` is false nothing is clipped.
    bool clip = false;
    Rect clipRect;
};

struct DrawList {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<DrawCmd> cmds;
    Color clearColor{0, 0, 0, 1};

    void Clear() {
        vertices.clear();
        indices.clear();
        cmds.clear();
    }
    // Appends a textured quad; corners in order lower left, upper left, upper right, lower right.
    void AddQuad(TextureId tex, const Vector2 pos[4], const Vector2 uv[4], Color32 color, const Rect* clip);
    // Appends triangles; consecutive calls with the same texture and clip share one command.
    void AddTriangles(TextureId tex, const Vertex* verts, size_t nVerts, const uint32_t* idx, size_t nIdx,
                      const Rect* clip);
    void AddText(FontId font, int pixelSize, std::string text, const Affine2& transform, Color32 color,
                 const Rect* clip);
    // A digest of the contents: equal lists give equal digests (the loop skips redrawing an unchanged frame).
    uint64_t Digest() const;
    // A digest of command `i` with the vertices and indices it draws (equal commands give equal digests).
    uint64_t CommandDigest(size_t i) const;
};

}  // namespace q
