#include "engine/DrawList.h"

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
    auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), verts, verts + nVerts);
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

uint64_t DrawList::Digest() const {
    // Eight bytes a step over the raw bytes of everything that reaches the screen (it runs every frame over
    // thousands of vertices; a byte-wise hash was a tenth of a moving frame's cost).
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t w;
            std::memcpy(&w, b + i, 8);
            h = (h ^ w) * 0x9E3779B97F4A7C15ull;
            h ^= h >> 32;
        }
        for (; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    static_assert(sizeof(Vertex) == sizeof(Vector2) * 2 + sizeof(Color32), "vertices hash as one block: no padding");
    mix(vertices.data(), vertices.size() * sizeof(Vertex));
    mix(indices.data(), indices.size() * sizeof(uint32_t));
    for (auto& c : cmds) {
        mix(&c.kind, sizeof c.kind);
        mix(&c.texture, sizeof c.texture);
        mix(&c.firstIndex, sizeof c.firstIndex);
        mix(&c.indexCount, sizeof c.indexCount);
        mix(&c.font, sizeof c.font);
        mix(&c.pixelSize, sizeof c.pixelSize);
        mix(c.text.data(), c.text.size());
        mix(&c.transform, sizeof c.transform);
        mix(&c.color, sizeof c.color);
        mix(&c.clip, sizeof c.clip);
        if (c.clip) mix(&c.clipRect, sizeof c.clipRect);
    }
    mix(&clearColor, sizeof clearColor);
    return h;
}

}  // namespace q
