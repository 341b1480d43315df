#include "platform/common/SoftwareBlits.h"

#include <algorithm>
#include <cmath>

namespace q {
namespace {
// Stretched copies kept at most (a full-screen backdrop in a 1280 x 720 window is 3.5 MB; the common ones,
// dimming backdrops, are filled and take none). The home screen's fading full-screen layers need about 11 MB
// of them; a scene change drops them all.
constexpr size_t kMaxStretchedBytes = 16u << 20;
// Frames a copy may go unused before it is dropped.
constexpr long kStretchedFrames = 60;
// Time a frame may spend making copies; the rest are drawn stretched and copied in the next frames.
constexpr Uint64 kCopyBudgetMs = 3;
// Edges longer than this (target pixels) are halved before the software rasteriser sees them.
constexpr float kMaxSoftwareEdge = 256;

// Gives a source span of `len` texels from `at` the length `want` (one texel more or less), growing towards
// the far side where the texture has room (an atlas's extruded edge), else towards the near side.
void FitSourceSpan(int& at, int& len, int want, int textureLen) {
    if (want > len && at + want > textureLen) at = std::max(0, textureLen - want);
    len = std::min(want, textureLen - at);
}
}  // namespace

void SoftwareBlits::BeginFrame(long frame, const float* xy, const float* uv) {
    frame_ = frame;
    xy_ = xy;
    uv_ = uv;
    if (frame_ % kStretchedFrames == 0)
        for (auto it = stretched_.begin(); it != stretched_.end();) {
            if (it->second.lastFrame >= frame_ - kStretchedFrames) {
                ++it;
                continue;
            }
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            bytes_ -= it->second.bytes;
            it = stretched_.erase(it);
        }
    copyTicks_ = 0;
}

size_t SoftwareBlits::StretchKeyHash::operator()(const StretchKey& k) const {
    size_t h = std::hash<const void*>()(k.tex);
    for (int v : {k.x, k.y, k.w, k.h, k.dw, k.dh}) h = h * 1000003u ^ static_cast<size_t>(v);
    return h;
}

void SoftwareBlits::Drop(SDL_Texture* tex) {
    for (auto it = stretched_.begin(); it != stretched_.end();) {
        if (tex && it->first.tex != tex) {
            ++it;
            continue;
        }
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        bytes_ -= it->second.bytes;
        it = stretched_.erase(it);
    }
}

const SoftwareBlits::Stretched* SoftwareBlits::StretchedCopy(const Texture& t, const SDL_Rect& src, int dw, int dh) {
    Stretched& e = stretched_[StretchKey{t.texture, src.x, src.y, src.w, src.h, dw, dh}];
    const bool seenBefore = e.lastFrame >= frame_ - 1 && e.lastFrame > 0;
    e.lastFrame = frame_;
    if (e.texture || e.solid) return &e;
    if (!seenBefore) return nullptr;
    size_t bytes = static_cast<size_t>(dw) * static_cast<size_t>(dh) * 4;
    if (bytes_ + bytes > kMaxStretchedBytes) return nullptr;
    // A screen that needs many copies (a scene's first frames) makes them over a few frames.
    const Uint64 started = SDL_GetPerformanceCounter();
    if (copyTicks_ > kCopyBudgetMs * SDL_GetPerformanceFrequency() / 1000) return nullptr;
    struct Spent {
        Uint64 started, &ticks;
        ~Spent() { ticks += SDL_GetPerformanceCounter() - started; }
    } spent{started, copyTicks_};
    SDL_Texture* copy = SDL_CreateTexture(renderer_, t.opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_TARGET, dw, dh);
    if (!copy) return nullptr;
    // Drawing into the copy resets the target's viewport and clip; both come back afterwards.
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    SDL_Rect viewport, clip;
    SDL_RenderGetViewport(renderer_, &viewport);
    SDL_RenderGetClipRect(renderer_, &clip);
    bool clipped = SDL_RenderIsClipEnabled(renderer_);
    SDL_SetRenderTarget(renderer_, copy);
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(t.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(t.texture, 255);
    SDL_RenderCopy(renderer_, t.texture, &src, nullptr);
    SDL_SetTextureBlendMode(t.texture, t.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // One colour throughout: a blended fill is far cheaper than a blended copy, and needs no memory. A few
    // pixels tell most pictures apart before the whole copy is read back.
    auto pixel = [&](int x, int y) {
        Uint32 v = 0;
        SDL_Rect r{x, y, 1, 1};
        return SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ARGB8888, &v, 4) == 0 ? v : ~Uint32{0};
    };
    const Uint32 corner = pixel(0, 0);
    const bool maybeSolid = pixel(dw - 1, 0) == corner && pixel(0, dh - 1) == corner &&
                            pixel(dw - 1, dh - 1) == corner && pixel(dw / 2, dh / 2) == corner &&
                            pixel(dw / 3, dh * 2 / 3) == corner;
    std::vector<Uint32> px(maybeSolid ? static_cast<size_t>(dw) * static_cast<size_t>(dh) : 0);
    if (maybeSolid && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), dw * 4) == 0 &&
        std::all_of(px.begin(), px.end(), [&](Uint32 v) { return v == px[0]; })) {
        e.solid = true;
        e.color = {static_cast<Uint8>(px[0] >> 16), static_cast<Uint8>(px[0] >> 8), static_cast<Uint8>(px[0]),
                   t.opaque ? Uint8{255} : static_cast<Uint8>(px[0] >> 24)};
        SDL_DestroyTexture(copy);
        copy = nullptr;
        bytes = 0;
    }
    SDL_SetRenderTarget(renderer_, target);
    SDL_RenderSetViewport(renderer_, &viewport);
    SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
    if (copy) SDL_SetTextureBlendMode(copy, t.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    e.texture = copy;
    e.bytes = bytes;
    bytes_ += bytes;
    return &e;
}

bool SoftwareBlits::BlitQuad(const Texture& tx, const DrawList& list, const uint32_t* q) {
    SDL_Texture* tex = tx.texture;
    // Quads come as (a, b, c, a, c, d) with a b c d around the rectangle.
    if (q[3] != q[0] || q[4] != q[2]) return false;
    const uint32_t a = q[0], b = q[1], c = q[2], d = q[5];
    const float* p = xy_;
    const float* t = uv_;
    auto same = [](float x, float y) { return std::fabs(x - y) < 1e-3f; };
    // The texture rectangle must be upright: one side of the quad runs along u, the next along v.
    uint32_t uEnd, vEnd;  // the corners next to a along u and along v
    if (same(t[2 * a], t[2 * b]) && same(t[2 * c], t[2 * d]) && same(t[2 * a + 1], t[2 * d + 1]) &&
        same(t[2 * b + 1], t[2 * c + 1]))
        uEnd = d, vEnd = b;
    else if (same(t[2 * a + 1], t[2 * b + 1]) && same(t[2 * c + 1], t[2 * d + 1]) && same(t[2 * a], t[2 * d]) &&
             same(t[2 * b], t[2 * c]))
        uEnd = b, vEnd = d;
    else
        return false;
    const Color32 &ca = list.vertices[a].color, &cb = list.vertices[b].color, &cc = list.vertices[c].color,
                  &cd = list.vertices[d].color;
    auto eq = [](const Color32& x, const Color32& y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; };
    if (!eq(ca, cb) || !eq(ca, cc) || !eq(ca, cd)) return false;
    // On screen it must be a rectangle, upright or turned (a card in perspective is not).
    const float ux = p[2 * uEnd] - p[2 * a], uy = p[2 * uEnd + 1] - p[2 * a + 1];
    const float vx = p[2 * vEnd] - p[2 * a], vy = p[2 * vEnd + 1] - p[2 * a + 1];
    const float w = std::hypot(ux, uy), h = std::hypot(vx, vy);
    if (w < 1e-3f || h < 1e-3f) return true;  // nothing to see
    if (std::fabs(ux * vx + uy * vy) > 0.01f * w * h) return false;
    if (std::fabs(p[2 * c] - (p[2 * uEnd] + vx)) > 0.5f || std::fabs(p[2 * c + 1] - (p[2 * uEnd + 1] + vy)) > 0.5f)
        return false;

    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    const float u0 = t[2 * a], u1 = t[2 * uEnd], v0 = t[2 * a + 1], v1 = t[2 * vEnd + 1];
    SDL_Rect src{static_cast<int>(std::lround(std::min(u0, u1) * static_cast<float>(tw))),
                 static_cast<int>(std::lround(std::min(v0, v1) * static_cast<float>(th))), 0, 0};
    src.w = static_cast<int>(std::lround(std::max(u0, u1) * static_cast<float>(tw))) - src.x;
    src.h = static_cast<int>(std::lround(std::max(v0, v1) * static_cast<float>(th))) - src.y;
    if (src.w <= 0 || src.h <= 0) return true;
    // The screen directions of growing u and v give the turn and whether the picture is mirrored.
    const float su = u1 >= u0 ? 1.f : -1.f, sv = v1 >= v0 ? 1.f : -1.f;
    const float dux = ux * su, duy = uy * su, dvx = vx * sv, dvy = vy * sv;
    double angle = std::atan2(duy, dux) * 180.0 / M_PI;
    int flip = dux * dvy - duy * dvx < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    if (std::fabs(std::fabs(angle) - 180) < 0.01) {  // upside down is a mirror both ways
        angle = 0;
        flip ^= SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL;
    }
    const float cx = (p[2 * a] + p[2 * c]) / 2, cy = (p[2 * a + 1] + p[2 * c + 1]) / 2;
    const bool upright = std::fabs(angle) < 0.01;
    SDL_FRect dst{cx - w / 2, cy - h / 2, w, h};
    if (upright) {
        // Whole pixels, edges rounded, so the parts of a framed panel meet without a gap or an overlap. A
        // sprite within a pixel of its pre-scaled size is copied, not stretched (the software renderer's plain
        // copy is many times faster): its source takes or gives the one texel, the edges stay where they are.
        // The corners themselves, not centre and size: neighbours share their corners exactly.
        const float xs[4] = {p[2 * a], p[2 * b], p[2 * c], p[2 * d]};
        const float ys[4] = {p[2 * a + 1], p[2 * b + 1], p[2 * c + 1], p[2 * d + 1]};
        const float x0 = std::round(*std::min_element(xs, xs + 4)), x1 = std::round(*std::max_element(xs, xs + 4));
        const float y0 = std::round(*std::min_element(ys, ys + 4)), y1 = std::round(*std::max_element(ys, ys + 4));
        dst = {x0, y0, x1 - x0, y1 - y0};
        if (dst.w <= 0 || dst.h <= 0) return true;
        if (std::fabs(w - static_cast<float>(src.w)) < 1) FitSourceSpan(src.x, src.w, static_cast<int>(dst.w), tw);
        if (std::fabs(h - static_cast<float>(src.h)) < 1) FitSourceSpan(src.y, src.h, static_cast<int>(dst.h), th);
        if (dst.w != static_cast<float>(src.w) || dst.h != static_cast<float>(src.h)) {
            if (const Stretched* copy = StretchedCopy(tx, src, static_cast<int>(dst.w), static_cast<int>(dst.h))) {
                if (copy->solid) {
                    auto mul = [](Uint8 x, Uint8 y) { return static_cast<Uint8>((x * y + 127) / 255); };
                    Uint8 alpha = mul(copy->color.a, ca.a);
                    SDL_SetRenderDrawBlendMode(renderer_, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                    SDL_SetRenderDrawColor(renderer_, mul(copy->color.r, ca.r), mul(copy->color.g, ca.g),
                                           mul(copy->color.b, ca.b), alpha);
                    SDL_RenderFillRectF(renderer_, &dst);
                    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
                    return true;
                }
                tex = copy->texture;
                src = {0, 0, static_cast<int>(dst.w), static_cast<int>(dst.h)};
            }
        }
    }
    tx.ChooseBlend(tex, ca.a < 255);
    SDL_SetTextureColorMod(tex, ca.r, ca.g, ca.b);
    SDL_SetTextureAlphaMod(tex, ca.a);
    // A turned sprite goes through SDL's rotozoom (one pass over the sprite), far cheaper in software than
    // its textured triangles.
    if (upright && flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(renderer_, tex, &src, &dst);
    else
        SDL_RenderCopyExF(renderer_, tex, &src, &dst, upright ? 0 : angle, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    return true;
}

bool SoftwareBlits::FillQuad(const DrawList& list, const uint32_t* q) {
    // A plain colour rectangle (a dimming overlay): the software renderer's blended fill is many times
    // faster than its untextured triangles.
    if (q[3] != q[0] || q[4] != q[2]) return false;
    const uint32_t a = q[0], b = q[1], c = q[2], d = q[5];
    if (std::max({a, b, c, d}) >= list.vertices.size()) return false;
    const Color32& col = list.vertices[a].color;
    for (uint32_t v : {b, c, d}) {
        const Color32& o = list.vertices[v].color;
        if (o.r != col.r || o.g != col.g || o.b != col.b || o.a != col.a) return false;
    }
    const float* p = xy_;
    auto same = [](float x, float y) { return std::fabs(x - y) < 1e-3f; };
    bool upright = (same(p[2 * a], p[2 * b]) && same(p[2 * c], p[2 * d]) && same(p[2 * a + 1], p[2 * d + 1]) &&
                    same(p[2 * b + 1], p[2 * c + 1])) ||
                   (same(p[2 * a + 1], p[2 * b + 1]) && same(p[2 * c + 1], p[2 * d + 1]) && same(p[2 * a], p[2 * d]) &&
                    same(p[2 * b], p[2 * c]));
    if (!upright) return false;
    float x0 = std::round(std::min(p[2 * a], p[2 * c])), x1 = std::round(std::max(p[2 * a], p[2 * c]));
    float y0 = std::round(std::min(p[2 * a + 1], p[2 * c + 1])), y1 = std::round(std::max(p[2 * a + 1], p[2 * c + 1]));
    if (x1 <= x0 || y1 <= y0 || col.a == 0) return true;
    SDL_FRect r{x0, y0, x1 - x0, y1 - y0};
    SDL_SetRenderDrawBlendMode(renderer_, col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
    SDL_RenderFillRectF(renderer_, &r);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return true;
}

void SoftwareBlits::DrawSplit(const Texture& t, const DrawList& list, const uint32_t* first, uint32_t count) {
    // Upright quads are blitted (much faster in software); whatever is left goes through split triangles.
    uint32_t kept = 0;
    idx_.clear();
    for (uint32_t i = 0; i < count; i += 6) {
        if (i + 6 <= count && first[i + 5] < list.vertices.size() && first[i] < list.vertices.size() &&
            first[i + 1] < list.vertices.size() && first[i + 2] < list.vertices.size() && BlitQuad(t, list, first + i))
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
    bool faded = false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t v = first[i];
        if (v >= list.vertices.size()) return;
        splitXy_.insert(splitXy_.end(), {xy_[2 * v], xy_[2 * v + 1]});
        splitUv_.insert(splitUv_.end(), {uv_[2 * v], uv_[2 * v + 1]});
        const Color32& c = list.vertices[v].color;
        splitColors_.push_back({c.r, c.g, c.b, c.a});
        faded = faded || c.a < 255;
    }
    t.ChooseBlend(t.texture, faded);
    for (uint32_t t = 0; t + 2 < count; t += 3)
        SplitTriangle(static_cast<int>(t), static_cast<int>(t + 1), static_cast<int>(t + 2), 0);
    SDL_RenderGeometryRaw(renderer_, t.texture, splitXy_.data(), 2 * sizeof(float), splitColors_.data(),
                          sizeof(SDL_Color), splitUv_.data(), 2 * sizeof(float), static_cast<int>(splitColors_.size()),
                          splitIdx_.data(), static_cast<int>(splitIdx_.size()), sizeof(int));
}

void SoftwareBlits::SplitTriangle(int a, int b, int c, int depth) {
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
    splitXy_.insert(splitXy_.end(),
                    {(splitXy_[2 * p] + splitXy_[2 * q]) / 2, (splitXy_[2 * p + 1] + splitXy_[2 * q + 1]) / 2});
    splitUv_.insert(splitUv_.end(),
                    {(splitUv_[2 * p] + splitUv_[2 * q]) / 2, (splitUv_[2 * p + 1] + splitUv_[2 * q + 1]) / 2});
    const SDL_Color cp = splitColors_[static_cast<size_t>(p)], cq = splitColors_[static_cast<size_t>(q)];
    splitColors_.push_back({static_cast<Uint8>((cp.r + cq.r) / 2), static_cast<Uint8>((cp.g + cq.g) / 2),
                            static_cast<Uint8>((cp.b + cq.b) / 2), static_cast<Uint8>((cp.a + cq.a) / 2)});
    SplitTriangle(p, m, r, depth + 1);
    SplitTriangle(m, q, r, depth + 1);
}

}  // namespace q
