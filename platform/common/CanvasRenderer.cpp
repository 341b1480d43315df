#include "platform/common/CanvasRenderer.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/Log.h"

namespace q {
namespace {
static_assert(sizeof(Color32) == sizeof(SDL_Color), "vertex colours are handed to SDL as they are");
}  // namespace

CanvasRenderer::CanvasRenderer(SDL_Renderer* renderer) : renderer_(renderer), fonts_(renderer) {}

CanvasRenderer::~CanvasRenderer() {
    for (auto& t : textures_)
        if (t.texture) SDL_DestroyTexture(t.texture);
}

SDL_Texture* CanvasRenderer::Create(SDL_Renderer* renderer, const std::string& path, int& w, int& h) {
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) {
        Debug::LogError("texture: cannot read " + path + ": " + IMG_GetError());
        return nullptr;
    }
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, surface);
    w = surface->w;
    h = surface->h;
    SDL_FreeSurface(surface);
    if (!tex) {
        Debug::LogError("texture: cannot upload " + path + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    return tex;
}

TextureId CanvasRenderer::LoadTexture(const std::string& path) {
    auto it = byPath_.find(path);
    if (it != byPath_.end()) {
        ++textures_[static_cast<size_t>(it->second)].refs;
        return it->second;
    }
    Texture t;
    t.path = path;
    t.texture = Create(renderer_, path, t.w, t.h);
    if (!t.texture) return kNoTexture;
    t.refs = 1;
    textures_.push_back(std::move(t));
    auto id = static_cast<TextureId>(textures_.size() - 1);
    byPath_.emplace(path, id);
    return id;
}

SDL_Texture* CanvasRenderer::Lookup(TextureId tex) const {
    if (tex < 0 || static_cast<size_t>(tex) >= textures_.size()) return nullptr;
    return textures_[static_cast<size_t>(tex)].texture;
}

void CanvasRenderer::TextureSize(TextureId tex, int& w, int& h) const {
    w = h = 0;
    if (!Lookup(tex)) return;
    w = textures_[static_cast<size_t>(tex)].w;
    h = textures_[static_cast<size_t>(tex)].h;
}

void CanvasRenderer::UnloadTexture(TextureId tex) {
    if (!Lookup(tex)) return;
    Texture& t = textures_[static_cast<size_t>(tex)];
    if (--t.refs > 0) return;
    SDL_DestroyTexture(t.texture);
    t.texture = nullptr;
    byPath_.erase(t.path);  // the id is not reused: a stale id draws nothing instead of another picture
}

void CanvasRenderer::ReloadTextures() {
    for (auto& t : textures_) {
        if (!t.texture) continue;
        SDL_DestroyTexture(t.texture);
        t.texture = Create(renderer_, t.path, t.w, t.h);
    }
    fonts_.DropAtlases();
}

void CanvasRenderer::SetClip(const DrawCmd& cmd, float scale) {
    SDL_Rect r{};
    if (cmd.clip) {
        auto px = [scale](float v) { return static_cast<int>(std::lround(v * scale)); };
        int x0 = px(cmd.clipRect.xMin()), x1 = px(cmd.clipRect.xMax());
        int y0 = px(kCanvasHeight - cmd.clipRect.yMax()), y1 = px(kCanvasHeight - cmd.clipRect.yMin());
        r = {x0, y0, x1 - x0, y1 - y0};
    }
    if (cmd.clip == clipOn_ && (!cmd.clip || SDL_RectEquals(&r, &clip_))) return;
    FlushText();  // queued glyphs belong to the old clip
    SDL_RenderSetClipRect(renderer_, cmd.clip ? &r : nullptr);
    clip_ = r;
    clipOn_ = cmd.clip;
}

void CanvasRenderer::Draw(const DrawList& list, float scale) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    clipOn_ = false;
    Color32 cc = Color32::From(list.clearColor);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, cc.r, cc.g, cc.b, cc.a);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    // Canvas (y up) to target pixels (y down), once for all vertices of the frame.
    size_t n = list.vertices.size();
    xy_.resize(2 * n);
    uv_.resize(2 * n);
    for (size_t i = 0; i < n; ++i) {
        const Vertex& v = list.vertices[i];
        xy_[2 * i] = v.pos.x * scale;
        xy_[2 * i + 1] = (kCanvasHeight - v.pos.y) * scale;
        // SDL refuses the whole call for a coordinate outside 0..1, even by a rounding error.
        uv_[2 * i] = std::clamp(v.uv.x, 0.f, 1.f);
        uv_[2 * i + 1] = std::clamp(v.uv.y, 0.f, 1.f);
    }

    for (const DrawCmd& cmd : list.cmds) {
        if (cmd.clip && (cmd.clipRect.width <= 0 || cmd.clipRect.height <= 0)) continue;  // clipped away
        SetClip(cmd, scale);
        if (cmd.kind == DrawCmd::Kind::Triangles) {
            FlushText();
            DrawTriangles(list, cmd);
        } else {
            DrawText(cmd, scale);
        }
    }
    FlushText();
    SDL_RenderSetClipRect(renderer_, nullptr);
    clipOn_ = false;
}

void CanvasRenderer::DrawTriangles(const DrawList& list, const DrawCmd& cmd) {
    if (cmd.indexCount == 0 || static_cast<size_t>(cmd.firstIndex) + cmd.indexCount > list.indices.size()) return;
    SDL_Texture* tex = nullptr;
    if (cmd.texture != kNoTexture) {
        tex = Lookup(cmd.texture);
        if (!tex) return;  // unloaded or never loaded: nothing rather than a white box
    }
    const uint32_t* first = list.indices.data() + cmd.firstIndex;
    if (splitLarge_ && tex) {
        DrawSplit(tex, list, first, cmd.indexCount);
        return;
    }
    // Hand SDL only the vertex range this command uses, so it does not walk the whole frame each call.
    uint32_t lo = UINT32_MAX, hi = 0;
    for (uint32_t i = 0; i < cmd.indexCount; ++i) {
        lo = std::min(lo, first[i]);
        hi = std::max(hi, first[i]);
    }
    if (hi >= list.vertices.size()) return;
    idx_.resize(cmd.indexCount);
    for (uint32_t i = 0; i < cmd.indexCount; ++i) idx_[i] = static_cast<int>(first[i] - lo);
    auto* colors = reinterpret_cast<const SDL_Color*>(&list.vertices[lo].color);
    SDL_RenderGeometryRaw(renderer_, tex, xy_.data() + 2 * lo, 2 * sizeof(float), colors, sizeof(Vertex),
                          tex ? uv_.data() + 2 * lo : nullptr, 2 * sizeof(float), static_cast<int>(hi - lo + 1),
                          idx_.data(), static_cast<int>(cmd.indexCount), sizeof(int));
}

namespace {
// Edges longer than this (target pixels) are halved before the software rasteriser sees them.
constexpr float kMaxSoftwareEdge = 256;
}  // namespace

bool CanvasRenderer::BlitQuad(SDL_Texture* tex, const DrawList& list, const uint32_t* q) {
    // Quads come as (a, b, c, a, c, d) with a b c d around the rectangle.
    if (q[3] != q[0] || q[4] != q[2]) return false;
    const uint32_t a = q[0], b = q[1], c = q[2], d = q[5];
    const float* p = xy_.data();
    const float* t = uv_.data();
    auto same = [](float x, float y) { return std::fabs(x - y) < 1e-3f; };
    // Either a-b vertical and b-c horizontal, or the other way round.
    bool vert = same(p[2 * a], p[2 * b]) && same(p[2 * c], p[2 * d]) && same(p[2 * a + 1], p[2 * d + 1]) &&
                same(p[2 * b + 1], p[2 * c + 1]) && same(t[2 * a], t[2 * b]) && same(t[2 * c], t[2 * d]) &&
                same(t[2 * a + 1], t[2 * d + 1]) && same(t[2 * b + 1], t[2 * c + 1]);
    if (!vert) return false;
    const Color32 &ca = list.vertices[a].color, &cb = list.vertices[b].color, &cc = list.vertices[c].color,
                  &cd = list.vertices[d].color;
    auto eq = [](const Color32& x, const Color32& y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; };
    if (!eq(ca, cb) || !eq(ca, cc) || !eq(ca, cd)) return false;
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    float x0 = p[2 * a], x1 = p[2 * c], y0 = p[2 * a + 1], y1 = p[2 * b + 1];
    float u0 = t[2 * a], u1 = t[2 * c], v0 = t[2 * a + 1], v1 = t[2 * b + 1];
    int flip = SDL_FLIP_NONE;
    if ((x1 - x0) * (u1 - u0) < 0) flip |= SDL_FLIP_HORIZONTAL;
    if ((y1 - y0) * (v1 - v0) < 0) flip |= SDL_FLIP_VERTICAL;
    SDL_Rect src{static_cast<int>(std::lround(std::min(u0, u1) * static_cast<float>(tw))),
                 static_cast<int>(std::lround(std::min(v0, v1) * static_cast<float>(th))), 0, 0};
    src.w = static_cast<int>(std::lround(std::max(u0, u1) * static_cast<float>(tw))) - src.x;
    src.h = static_cast<int>(std::lround(std::max(v0, v1) * static_cast<float>(th))) - src.y;
    SDL_FRect dst{std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
    if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) return true;
    SDL_SetTextureColorMod(tex, ca.r, ca.g, ca.b);
    SDL_SetTextureAlphaMod(tex, ca.a);
    SDL_RenderCopyExF(renderer_, tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    return true;
}

void CanvasRenderer::DrawSplit(SDL_Texture* tex, const DrawList& list, const uint32_t* first, uint32_t count) {
    // Upright quads are blitted (much faster in software); whatever is left goes through split triangles.
    uint32_t kept = 0;
    idx_.clear();
    for (uint32_t i = 0; i < count; i += 6) {
        if (i + 6 <= count && first[i + 5] < list.vertices.size() && first[i] < list.vertices.size() &&
            first[i + 1] < list.vertices.size() && first[i + 2] < list.vertices.size() &&
            BlitQuad(tex, list, first + i))
            continue;
        for (uint32_t k = i; k < std::min(count, i + 6); ++k) idx_.push_back(static_cast<int>(first[k]));
        kept += std::min(count, i + 6) - i;
    }
    if (kept == 0) return;
    std::vector<uint32_t> rest(idx_.begin(), idx_.end());
    first = rest.data();
    count = kept;
    splitXy_.clear();
    splitUv_.clear();
    splitColors_.clear();
    splitIdx_.clear();
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t v = first[i];
        if (v >= list.vertices.size()) return;
        splitXy_.insert(splitXy_.end(), {xy_[2 * v], xy_[2 * v + 1]});
        splitUv_.insert(splitUv_.end(), {uv_[2 * v], uv_[2 * v + 1]});
        const Color32& c = list.vertices[v].color;
        splitColors_.push_back({c.r, c.g, c.b, c.a});
    }
    for (uint32_t t = 0; t + 2 < count; t += 3)
        SplitTriangle(static_cast<int>(t), static_cast<int>(t + 1), static_cast<int>(t + 2), 0);
    SDL_RenderGeometryRaw(renderer_, tex, splitXy_.data(), 2 * sizeof(float), splitColors_.data(), sizeof(SDL_Color),
                          splitUv_.data(), 2 * sizeof(float), static_cast<int>(splitColors_.size()),
                          splitIdx_.data(), static_cast<int>(splitIdx_.size()), sizeof(int));
}

void CanvasRenderer::SplitTriangle(int a, int b, int c, int depth) {
    auto len = [this](int p, int q) {
        float dx = splitXy_[2 * p] - splitXy_[2 * q], dy = splitXy_[2 * p + 1] - splitXy_[2 * q + 1];
        return dx * dx + dy * dy;
    };
    if (depth == 0) {
        // A triangle with no area (a graphic squashed flat by a scale tween) is not handed to the rasteriser,
        // which draws garbage for some of them.
        float cross = (splitXy_[2 * b] - splitXy_[2 * a]) * (splitXy_[2 * c + 1] - splitXy_[2 * a + 1]) -
                      (splitXy_[2 * b + 1] - splitXy_[2 * a + 1]) * (splitXy_[2 * c] - splitXy_[2 * a]);
        if (std::fabs(cross) < 0.5f) return;
    }
    float ab = len(a, b), bc = len(b, c), ca = len(c, a);
    float longest = std::max({ab, bc, ca});
    if (longest <= kMaxSoftwareEdge * kMaxSoftwareEdge || depth >= 12) {
        splitIdx_.insert(splitIdx_.end(), {a, b, c});
        return;
    }
    // Halve the longest edge; the new vertex takes the mean of position, texture coordinate and colour.
    int p = ab == longest ? a : bc == longest ? b : c;
    int q = ab == longest ? b : bc == longest ? c : a;
    int r = ab == longest ? c : bc == longest ? a : b;
    int m = static_cast<int>(splitColors_.size());
    splitXy_.insert(splitXy_.end(), {(splitXy_[2 * p] + splitXy_[2 * q]) / 2, (splitXy_[2 * p + 1] + splitXy_[2 * q + 1]) / 2});
    splitUv_.insert(splitUv_.end(), {(splitUv_[2 * p] + splitUv_[2 * q]) / 2, (splitUv_[2 * p + 1] + splitUv_[2 * q + 1]) / 2});
    const SDL_Color cp = splitColors_[static_cast<size_t>(p)], cq = splitColors_[static_cast<size_t>(q)];
    splitColors_.push_back({static_cast<Uint8>((cp.r + cq.r) / 2), static_cast<Uint8>((cp.g + cq.g) / 2),
                            static_cast<Uint8>((cp.b + cq.b) / 2), static_cast<Uint8>((cp.a + cq.a) / 2)});
    SplitTriangle(p, m, r, depth + 1);
    SplitTriangle(m, q, r, depth + 1);
}

void CanvasRenderer::DrawText(const DrawCmd& cmd, float scale) {
    if (cmd.text.empty() || cmd.color.a == 0) return;
    // Glyphs are rasterised at the target's scale (crisp in a large window), not at the run's own scale: a
    // zooming label would otherwise make a new atlas every frame.
    fonts_.Layout(cmd.font, cmd.pixelSize, scale, cmd.text, glyphs_);
    SDL_Color color{cmd.color.r, cmd.color.g, cmd.color.b, cmd.color.a};
    const Affine2& m = cmd.transform;
    auto corner = [&](float x, float y, float u, float v) {
        Vector2 p = m.Apply({x, y});
        textVerts_.push_back({{p.x * scale, (kCanvasHeight - p.y) * scale}, color, {u, v}});
    };
    for (const PlacedGlyph& g : glyphs_) {
        if (g.page != textPage_) {
            FlushText();
            textPage_ = g.page;
        }
        int base = static_cast<int>(textVerts_.size());
        corner(g.x0, g.y0, g.u0, g.v1);
        corner(g.x0, g.y1, g.u0, g.v0);
        corner(g.x1, g.y1, g.u1, g.v0);
        corner(g.x1, g.y0, g.u1, g.v1);
        for (int k : {0, 1, 2, 0, 2, 3}) textIdx_.push_back(base + k);
    }
}

void CanvasRenderer::FlushText() {
    if (!textIdx_.empty() && textPage_)
        SDL_RenderGeometry(renderer_, textPage_, textVerts_.data(), static_cast<int>(textVerts_.size()),
                           textIdx_.data(), static_cast<int>(textIdx_.size()));
    textVerts_.clear();
    textIdx_.clear();
    textPage_ = nullptr;
}

}  // namespace q
