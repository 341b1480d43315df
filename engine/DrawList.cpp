/*
 * Collects triangles and text as commands over shared vertex and index arrays, and hashes them so
 * that two lists or commands can be compared. Commands keep the order of the Add calls; triangles
 * join the last command when texture and clip match. Digest covers the whole list, CommandDigest
 * one command with the vertices it uses.
 */
#include "engine/DrawList.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace q {
namespace {
bool SameClip(const DrawCmd& c, const Rect* clip) {
    if (!clip) return !c.clip;
    return c.clip && c.clipRect.x == clip->x && c.clipRect.y == clip->y && c.clipRect.width == clip->width &&
           c.clipRect.height == clip->height;
}
}  // namespace

void DrawList::AddTriangles(TextureId tex, const Vertex* verts, size_t nVerts, const uint32_t* idx, size_t nIdx,
                            const Rect* clip) {
    if (nIdx == 0) return;
    // Callers index their own vertices from 0; adding the array's old size rebases them. For a
    // second quad base is 4, and 0 1 2 0 2 3 becomes 4 5 6 4 6 7.
    auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), verts, verts + nVerts);
    // Only the last command is considered, so text or another texture in between starts a new one
    // and the drawing order holds. The index test keeps a command's range unbroken.
    if (cmds.empty() || cmds.back().kind != DrawCmd::Kind::Triangles || cmds.back().texture != tex ||
        !SameClip(cmds.back(), clip) || cmds.back().firstIndex + cmds.back().indexCount != indices.size()) {
        DrawCmd c;
        c.kind = DrawCmd::Kind::Triangles;
        c.texture = tex;
        c.firstIndex = static_cast<uint32_t>(indices.size());
        c.clip = clip != nullptr;
        if (clip) c.clipRect = *clip;
        cmds.push_back(c);
    }
    for (size_t i = 0; i < nIdx; ++i) indices.push_back(base + idx[i]);
    cmds.back().indexCount += static_cast<uint32_t>(nIdx);
}

void DrawList::AddQuad(TextureId tex, const Vector2 pos[4], const Vector2 uv[4], Color32 color, const Rect* clip) {
    Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {pos[i], color, uv[i]};
    // Corners must go round the edge: both triangles share the diagonal from 0 to 2.
    static const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    AddTriangles(tex, v, 4, idx, 6, clip);
}

void DrawList::AddText(FontId font, int pixelSize, std::string text, const Affine2& transform, Color32 color,
                       const Rect* clip) {
    DrawCmd c;
    c.kind = DrawCmd::Kind::Text;
    c.font = font;
    c.pixelSize = pixelSize;
    c.text = std::move(text);
    c.transform = transform;
    c.color = color;
    c.clip = clip != nullptr;
    if (clip) c.clipRect = *clip;
    cmds.push_back(std::move(c));
}

namespace {
// Eight bytes a step over raw bytes (it runs every frame over thousands of vertices; a byte-wise hash was a
// tenth of a moving frame's cost).
struct Hash {
    uint64_t h = 1469598103934665603ull;
    void Mix(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t w;
            std::memcpy(&w, b + i, 8);
            h = (h ^ w) * 0x9E3779B97F4A7C15ull;
            // Multiplying carries changes only upwards; the shift brings the high bits back down.
            h ^= h >> 32;
        }
        for (; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    void Command(const DrawCmd& c) {
        // Hashed field by field, since the string's pointer and any padding could differ between
        // equal commands.
        Mix(&c.kind, sizeof c.kind);
        Mix(&c.texture, sizeof c.texture);
        Mix(&c.firstIndex, sizeof c.firstIndex);
        Mix(&c.indexCount, sizeof c.indexCount);
        Mix(&c.font, sizeof c.font);
        Mix(&c.pixelSize, sizeof c.pixelSize);
        Mix(c.text.data(), c.text.size());
        Mix(&c.transform, sizeof c.transform);
        Mix(&c.color, sizeof c.color);
        Mix(&c.clip, sizeof c.clip);
        if (c.clip) Mix(&c.clipRect, sizeof c.clipRect);
    }
};
static_assert(sizeof(Vertex) == sizeof(Vector2) * 2 + sizeof(Color32), "vertices hash as one block: no padding");
}  // namespace

uint64_t DrawList::Digest() const {
    // Everything that reaches the screen.
    Hash h;
    h.Mix(vertices.data(), vertices.size() * sizeof(Vertex));
    h.Mix(indices.data(), indices.size() * sizeof(uint32_t));
    for (auto& c : cmds) h.Command(c);
    h.Mix(&clearColor, sizeof clearColor);
    return h.h;
}

uint64_t DrawList::CommandDigest(size_t i) const {
    Hash h;
    // `i` must be below cmds.size(); it is not checked.
    const DrawCmd& c = cmds[i];
    h.Command(c);
    if (c.kind == DrawCmd::Kind::Triangles && static_cast<size_t>(c.firstIndex) + c.indexCount <= indices.size()) {
        const uint32_t* idx = indices.data() + c.firstIndex;
        h.Mix(idx, c.indexCount * sizeof(uint32_t));
        uint32_t lo = UINT32_MAX, hi = 0;
        // The vertices are hashed as one block from lowest to highest index, including any in
        // between that the command does not use. Without indices lo stays above hi and the block
        // is skipped.
        for (uint32_t k = 0; k < c.indexCount; ++k) lo = std::min(lo, idx[k]), hi = std::max(hi, idx[k]);
        if (lo <= hi && hi < vertices.size()) h.Mix(&vertices[lo], (hi - lo + 1) * sizeof(Vertex));
    }
    return h.h;
}

}  // namespace q
