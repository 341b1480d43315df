#include "platform/common/CanvasRenderer.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/Log.h"
#include "engine/Screen.h"

namespace q {
namespace {
static_assert(sizeof(Color32) == sizeof(SDL_Color), "vertex colours are handed to SDL as they are");
}  // namespace

CanvasRenderer::CanvasRenderer(SDL_Renderer* renderer) : renderer_(renderer), fonts_(renderer) {}

CanvasRenderer::~CanvasRenderer() {
    if (cache_.texture) SDL_DestroyTexture(cache_.texture);
    DropStretched(nullptr);
    for (auto& t : textures_)
        if (t.texture) SDL_DestroyTexture(t.texture);
}

namespace {
// Stretched copies kept at most (a full-screen backdrop in a 1280 x 720 window is 3.5 MB; the common ones,
// dimming backdrops, are filled and take none). The home screen's fading full-screen layers need about 11 MB
// of them; a scene change drops them all.
constexpr size_t kMaxStretchedBytes = 16u << 20;
// Frames a copy may go unused before it is dropped.
constexpr long kStretchedFrames = 60;
// Time a frame may spend making copies; the rest are drawn stretched and copied in the next frames.
constexpr Uint64 kCopyBudgetMs = 3;
// Fewer unchanged commands than this are drawn as they are rather than kept in the layer cache.
constexpr size_t kMinCachedCommands = 4;
}  // namespace

size_t CanvasRenderer::StretchKeyHash::operator()(const StretchKey& k) const {
    size_t h = std::hash<const void*>()(k.tex);
    for (int v : {k.x, k.y, k.w, k.h, k.dw, k.dh}) h = h * 1000003u ^ static_cast<size_t>(v);
    return h;
}

void CanvasRenderer::DropStretched(SDL_Texture* tex) {
    for (auto it = stretched_.begin(); it != stretched_.end();) {
        if (tex && it->first.tex != tex) {
            ++it;
            continue;
        }
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        stretchedBytes_ -= it->second.bytes;
        it = stretched_.erase(it);
    }
}

void CanvasRenderer::DestroyTexture(Texture& t) {
    DropStretched(t.texture);
    SDL_DestroyTexture(t.texture);
    t.texture = nullptr;
}

const CanvasRenderer::Stretched* CanvasRenderer::StretchedCopy(const Texture& t, const SDL_Rect& src, int dw,
                                                               int dh) {
    Stretched& e = stretched_[StretchKey{t.texture, src.x, src.y, src.w, src.h, dw, dh}];
    const bool seenBefore = e.lastFrame >= frame_ - 1 && e.lastFrame > 0;
    e.lastFrame = frame_;
    if (e.texture || e.solid) return &e;
    if (!seenBefore) return nullptr;
    size_t bytes = static_cast<size_t>(dw) * static_cast<size_t>(dh) * 4;
    if (stretchedBytes_ + bytes > kMaxStretchedBytes) return nullptr;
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
    stretchedBytes_ += bytes;
    return &e;
}

namespace {
// Frames a texture may go undrawn (with the loader) before its pixels are freed: a scene left behind lets
// go of its pictures within a couple of seconds, while the ones every scene draws stay.
constexpr long kEvictFrames = 120;
// A frame waits this long for pictures it draws that are still decoding (first frame: until they are in).
constexpr double kLoadWaitMs = 12;
constexpr double kFirstFrameWaitMs = 2000;
// A frame that already spent this long (building a scene) waits no further; its pictures show a frame or
// two later instead of the frame running long.
constexpr double kFrameWaitUntilMs = 12;
}  // namespace

bool CanvasRenderer::Upload(Texture& t, DecodedPicture& d) {
    t.pending = false;
    if (!d.surface) {
        if (!t.reported) Debug::LogError("texture: cannot read " + t.path + ": " + d.error);
        t.reported = true;
        return false;
    }
    t.w = d.w;
    t.h = d.h;
    t.opaque = d.opaque;
    t.texture = SDL_CreateTextureFromSurface(renderer_, d.surface);
    SDL_FreeSurface(d.surface);
    d.surface = nullptr;
    if (!t.texture) {
        Debug::LogError("texture: cannot upload " + t.path + ": " + SDL_GetError());
        return false;
    }
    SDL_SetTextureBlendMode(t.texture, t.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
    t.lastDrawn = frame_;
    return true;
}

bool CanvasRenderer::Create(Texture& t) {
    t.loadScale = textureScale_;
    DecodedPicture d = DecodePicture(t.path, textureScale_);
    return Upload(t, d);
}

bool CanvasRenderer::UseLoaderThread(void (*onArrived)()) {
    loader_.SetOnFinished(onArrived);
    return loader_.Start();
}

void CanvasRenderer::Request(TextureId id) {
    Texture& t = textures_[static_cast<size_t>(id)];
    t.loadScale = textureScale_;
    if (loader_.running()) {
        t.pending = true;
        loader_.Submit(id, t.path, textureScale_);
    } else {
        Create(t);
    }
}

void CanvasRenderer::TakeArrived(const DrawList& list, double waitMs) {
    if (!loader_.running()) return;
    // What this frame draws: evicted pictures come back, pending ones are waited for a little.
    auto due = [&] {
        hurry_.clear();
        for (const DrawCmd& cmd : list.cmds) {
            if (cmd.texture < 0 || static_cast<size_t>(cmd.texture) >= textures_.size()) continue;
            Texture& t = textures_[static_cast<size_t>(cmd.texture)];
            if (t.refs <= 0 || t.reported) continue;
            if (!t.texture && !t.pending) Request(cmd.texture);
            if (t.pending && std::find(hurry_.begin(), hurry_.end(), cmd.texture) == hurry_.end())
                hurry_.push_back(cmd.texture);
        }
        return !hurry_.empty();
    };
    const Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 until = SDL_GetPerformanceCounter() + static_cast<Uint64>(waitMs * static_cast<double>(freq) / 1000.0);
    if (frameStart_ != 0 && frame_ > 1)
        until = std::min(until, frameStart_ + static_cast<Uint64>(kFrameWaitUntilMs * static_cast<double>(freq) / 1000.0));
    bool waiting = due();
    if (waiting) loader_.Hurry(hurry_);
    for (;;) {
        arrived_.clear();
        loader_.Collect(arrived_, waiting ? until : 0);
        for (DecodedPicture& d : arrived_) {
            Texture& t = textures_[static_cast<size_t>(d.id)];
            if (t.refs <= 0 || t.texture) {  // unloaded meanwhile, or already there
                if (d.surface) SDL_FreeSurface(d.surface);
                t.pending = false;
                continue;
            }
            if (t.loadScale != textureScale_) {  // the window changed size meanwhile
                if (d.surface) SDL_FreeSurface(d.surface);
                Request(d.id);
                continue;
            }
            Upload(t, d);
        }
        if (!waiting || arrived_.empty()) break;
        waiting = due() && SDL_GetPerformanceCounter() < until;
        if (!waiting) break;
    }
}

size_t CanvasRenderer::LoadedTextures() const {
    size_t n = 0;
    for (const auto& t : textures_) n += t.texture != nullptr;
    return n;
}

void CanvasRenderer::EvictUnused() {
    if (!loader_.running() || frame_ % 30 != 0) return;
    for (size_t i = 0; i < textures_.size(); ++i)
        if (textures_[i].texture && !SceneUses(i) && frame_ - textures_[i].lastDrawn > kEvictFrames)
            DestroyTexture(textures_[i]);
}

void CanvasRenderer::SceneChanged(const std::vector<TextureId>& uses) {
    if (!loader_.running()) return;
    decodeAhead_ = true;
    sceneUses_.assign(textures_.size(), 0);
    for (TextureId id : uses)
        if (id >= 0 && static_cast<size_t>(id) < textures_.size()) sceneUses_[static_cast<size_t>(id)] = 1;
    // Now, while the new scene's pictures are still decoding, not at its first frame. The layer cache goes
    // too: it holds the old scene, and its memory is better spent on the new pictures until they are in.
    DropStretched(nullptr);
    if (cache_.texture) SDL_DestroyTexture(cache_.texture);
    cache_ = {};
    for (size_t i = 0; i < textures_.size(); ++i)
        if (textures_[i].texture && !SceneUses(i)) DestroyTexture(textures_[i]);
}

void CanvasRenderer::DecodeAhead() {
    // After this frame's own pictures, which the loader takes first.
    for (size_t i = 0; i < textures_.size(); ++i) {
        Texture& t = textures_[i];
        if (SceneUses(i) && t.refs > 0 && !t.texture && !t.pending && !t.reported) Request(static_cast<TextureId>(i));
    }
}

void CanvasRenderer::ChooseBlend(const Texture& t, SDL_Texture* tex, bool faded) {
    if (t.opaque) SDL_SetTextureBlendMode(tex, faded ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
}

TextureId CanvasRenderer::LoadTexture(const std::string& path) {
    auto it = byPath_.find(path);
    if (it != byPath_.end()) {
        Texture& t = textures_[static_cast<size_t>(it->second)];
        ++t.refs;
        // Named ahead and not decoded yet (or unreadable): now it is wanted.
        if (!loader_.running() && !t.texture && (t.reported || !Create(t))) {
            --t.refs;
            return kNoTexture;
        }
        return it->second;
    }
    Texture t;
    t.path = path;
    t.refs = 1;
    if (!loader_.running() && !Create(t)) return kNoTexture;
    textures_.push_back(std::move(t));
    auto id = static_cast<TextureId>(textures_.size() - 1);
    byPath_.emplace(path, id);
    if (loader_.running()) Request(id);
    return id;
}

void CanvasRenderer::DecodeAhead(const std::vector<std::string>& paths) {
    if (loader_.running()) return;  // the loader decodes each scene's pictures as it is built
    decodingAhead_ = true;
    for (const auto& path : paths) {
        if (byPath_.count(path)) continue;
        Texture t;
        t.path = path;
        t.ahead = true;
        textures_.push_back(std::move(t));
        byPath_.emplace(path, static_cast<TextureId>(textures_.size() - 1));
    }
}

bool CanvasRenderer::DecodeOneAhead() {
    for (; nextAhead_ < textures_.size(); ++nextAhead_) {
        Texture& t = textures_[nextAhead_];
        const bool missing = t.ahead && !t.texture && !t.reported;
        const bool resized = t.texture && t.loadScale != textureScale_;
        if (!missing && !resized) continue;
        if (t.texture) DestroyTexture(t);
        Create(t);  // a picture that cannot be read is reported, and fails the same way when loaded
        ++nextAhead_;
        return true;
    }
    return false;
}

const CanvasRenderer::Texture* CanvasRenderer::Find(TextureId tex) const {
    if (tex < 0 || static_cast<size_t>(tex) >= textures_.size()) return nullptr;
    const Texture& t = textures_[static_cast<size_t>(tex)];
    return t.texture ? &t : nullptr;
}

void CanvasRenderer::TextureSize(TextureId tex, int& w, int& h) const {
    w = h = 0;
    if (tex < 0 || static_cast<size_t>(tex) >= textures_.size() || textures_[static_cast<size_t>(tex)].refs <= 0) return;
    w = textures_[static_cast<size_t>(tex)].w;  // known once the file was read, also while it is freed
    h = textures_[static_cast<size_t>(tex)].h;
}

void CanvasRenderer::UnloadTexture(TextureId tex) {
    if (tex < 0 || static_cast<size_t>(tex) >= textures_.size()) return;
    Texture& t = textures_[static_cast<size_t>(tex)];
    if (t.refs <= 0 || --t.refs > 0) return;
    if (t.texture) DestroyTexture(t);
    byPath_.erase(t.path);  // the id is not reused: a stale id draws nothing instead of another picture
}

void CanvasRenderer::ReloadTextures() {
    if (cache_.texture) SDL_DestroyTexture(cache_.texture);
    cache_ = {};
    for (size_t i = 0; i < textures_.size(); ++i) {
        Texture& t = textures_[i];
        if (!t.texture) continue;
        DestroyTexture(t);
        Request(static_cast<TextureId>(i));
    }
    fonts_.DropAtlases();
}

void CanvasRenderer::SetTextureScale(float scale) {
    scale = std::clamp(scale, 0.05f, 2.f);
    if (std::fabs(scale - textureScale_) < 1e-4f) return;
    textureScale_ = scale;
    if (!loader_.running() && decodingAhead_) {
        // Without a loader the pictures held are drawn at their old size meanwhile and decode again one a
        // DecodeOneAhead call: all of them at once would freeze the page (a phone going full screen).
        nextAhead_ = 0;
        return;
    }
    for (size_t i = 0; i < textures_.size(); ++i) {
        Texture& t = textures_[i];
        if (!t.texture) continue;
        DestroyTexture(t);
        Request(static_cast<TextureId>(i));
    }
}

void CanvasRenderer::SetClip(const DrawCmd& cmd, float scale) {
    SDL_Rect r{};
    if (cmd.clip) {
        auto px = [scale](float v) { return static_cast<int>(std::lround(v * scale)); };
        int x0 = px(cmd.clipRect.xMin() - view_.x), x1 = px(cmd.clipRect.xMax() - view_.x);
        int y0 = px(view_.yMax() - cmd.clipRect.yMax()), y1 = px(view_.yMax() - cmd.clipRect.yMin());
        r = {x0, y0, x1 - x0, y1 - y0};
    }
    if (cmd.clip == clipOn_ && (!cmd.clip || SDL_RectEquals(&r, &clip_))) return;
    FlushText();  // queued glyphs belong to the old clip
    SDL_RenderSetClipRect(renderer_, cmd.clip ? &r : nullptr);
    clip_ = r;
    clipOn_ = cmd.clip;
}

void CanvasRenderer::Draw(const DrawList& list, float scale) {
    ++frame_;
    const bool sceneChanged = decodeAhead_;
    decodeAhead_ = false;
    TakeArrived(list, frame_ == 1 ? kFirstFrameWaitMs : kLoadWaitMs);
    if (sceneChanged) DecodeAhead();
    EvictUnused();
    if (frame_ % kStretchedFrames == 0)
        for (auto it = stretched_.begin(); it != stretched_.end();) {
            if (it->second.lastFrame >= frame_ - kStretchedFrames) {
                ++it;
                continue;
            }
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            stretchedBytes_ -= it->second.bytes;
            it = stretched_.erase(it);
        }
    copyTicks_ = 0;
    view_ = Screen::View();

    // Canvas (y up) to target pixels (y down), once for all vertices of the frame.
    size_t n = list.vertices.size();
    xy_.resize(2 * n);
    uv_.resize(2 * n);
    for (size_t i = 0; i < n; ++i) {
        const Vertex& v = list.vertices[i];
        xy_[2 * i] = (v.pos.x - view_.x) * scale;
        xy_[2 * i + 1] = (view_.yMax() - v.pos.y) * scale;
        // SDL refuses the whole call for a coordinate outside 0..1, even by a rounding error.
        uv_[2 * i] = std::clamp(v.uv.x, 0.f, 1.f);
        uv_[2 * i + 1] = std::clamp(v.uv.y, 0.f, 1.f);
    }

    // Only on the screen itself: a capture into a picture of its own draws the whole frame.
    const size_t first = layerCache_ && !SDL_GetRenderTarget(renderer_) ? DrawCachedLayers(list, scale) : 0;
    if (first == 0) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        clipOn_ = false;
        Color32 cc = Color32::From(list.clearColor);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, cc.r, cc.g, cc.b, cc.a);
        SDL_RenderFillRect(renderer_, nullptr);  // the viewport only: a window keeps its black bars
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    DrawCommands(list, first, list.cmds.size(), scale);
}

void CanvasRenderer::DrawCommands(const DrawList& list, size_t begin, size_t end, float scale) {
    for (size_t i = begin; i < end; ++i) {
        const DrawCmd& cmd = list.cmds[i];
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

size_t CanvasRenderer::DrawCachedLayers(const DrawList& list, float scale) {
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer_, &viewport);
    const size_t n = list.cmds.size();
    digests_.resize(n);
    for (size_t i = 0; i < n; ++i) digests_[i] = list.CommandDigest(i);
    // The leading commands that drew the same last frame, with all their pictures in (a picture still on its
    // way must not be missing from the cache for good).
    size_t stable = 0;
    while (stable < n && stable < lastDigests_.size() && digests_[stable] == lastDigests_[stable]) {
        const DrawCmd& c = list.cmds[stable];
        if (c.kind == DrawCmd::Kind::Triangles && c.texture != kNoTexture && !Find(c.texture)) break;
        ++stable;
    }
    lastDigests_.swap(digests_);
    const bool sameTarget = cache_.texture && cache_.scale == scale && cache_.w == viewport.w &&
                            cache_.h == viewport.h && cache_.clear == list.clearColor &&
                            cache_.viewX == view_.x && cache_.viewY == view_.y;
    bool valid = sameTarget && cache_.count > 0 && cache_.count <= stable;
    // A longer run stopped changing (the popup over the scene came to rest): cache that instead, once it has
    // kept its length for two frames (a run still growing, or broken for one frame, is not worth a redraw).
    const bool settled = stable == lastStable_;
    lastStable_ = stable;
    if (settled && stable >= kMinCachedCommands && (!valid || stable > cache_.count))
        valid = FillLayerCache(list, stable, scale, viewport);
    if (!valid) {
        cache_.count = 0;
        return 0;
    }
    for (size_t i = 0; i < cache_.count; ++i) {  // drawn, as far as freeing unused pictures goes
        const DrawCmd& c = list.cmds[i];
        if (c.kind == DrawCmd::Kind::Triangles && c.texture >= 0 && static_cast<size_t>(c.texture) < textures_.size())
            textures_[static_cast<size_t>(c.texture)].lastDrawn = frame_;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    clipOn_ = false;
    SDL_RenderCopy(renderer_, cache_.texture, nullptr, nullptr);
    return cache_.count;
}

bool CanvasRenderer::FillLayerCache(const DrawList& list, size_t count, float scale, const SDL_Rect& viewport) {
    if (cache_.texture && (cache_.w != viewport.w || cache_.h != viewport.h)) {
        SDL_DestroyTexture(cache_.texture);
        cache_.texture = nullptr;
    }
    if (!cache_.texture) {
        cache_.texture =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, viewport.w, viewport.h);
        if (!cache_.texture) return false;
        SDL_SetTextureBlendMode(cache_.texture, SDL_BLENDMODE_NONE);
        cache_.w = viewport.w;
        cache_.h = viewport.h;
    }
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, cache_.texture);
    SDL_RenderSetClipRect(renderer_, nullptr);
    clipOn_ = false;
    Color32 cc = Color32::From(list.clearColor);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, cc.r, cc.g, cc.b, 255);
    SDL_RenderFillRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    DrawCommands(list, 0, count, scale);
    SDL_SetRenderTarget(renderer_, target);
    SDL_RenderSetViewport(renderer_, &viewport);
    cache_.count = count;
    cache_.scale = scale;
    cache_.viewX = view_.x;
    cache_.viewY = view_.y;
    cache_.clear = list.clearColor;
    return true;
}

void CanvasRenderer::DrawTriangles(const DrawList& list, const DrawCmd& cmd) {
    if (cmd.indexCount == 0 || static_cast<size_t>(cmd.firstIndex) + cmd.indexCount > list.indices.size()) return;
    const Texture* t = nullptr;
    if (cmd.texture != kNoTexture) {
        t = Find(cmd.texture);
        if (!t) return;  // unloaded or never loaded: nothing rather than a white box
    }
    SDL_Texture* tex = t ? t->texture : nullptr;
    if (t) textures_[static_cast<size_t>(cmd.texture)].lastDrawn = frame_;
    const uint32_t* first = list.indices.data() + cmd.firstIndex;
    if (splitLarge_ && t) {
        DrawSplit(*t, list, first, cmd.indexCount);
        return;
    }
    if (splitLarge_ && !t && cmd.indexCount == 6 && FillQuad(list, first)) return;
    // Hand SDL only the vertex range this command uses, so it does not walk the whole frame each call.
    uint32_t lo = UINT32_MAX, hi = 0;
    for (uint32_t i = 0; i < cmd.indexCount; ++i) {
        lo = std::min(lo, first[i]);
        hi = std::max(hi, first[i]);
    }
    if (hi >= list.vertices.size()) return;
    if (t) {
        bool faded = false;
        for (uint32_t v = lo; v <= hi && !faded; ++v) faded = list.vertices[v].color.a < 255;
        ChooseBlend(*t, tex, faded);
    }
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

namespace {
// Gives a source span of `len` texels from `at` the length `want` (one texel more or less), growing towards
// the far side where the texture has room (an atlas's extruded edge), else towards the near side.
void FitSourceSpan(int& at, int& len, int want, int textureLen) {
    if (want > len && at + want > textureLen) at = std::max(0, textureLen - want);
    len = std::min(want, textureLen - at);
}
}  // namespace

bool CanvasRenderer::BlitQuad(const Texture& tx, const DrawList& list, const uint32_t* q) {
    SDL_Texture* tex = tx.texture;
    // Quads come as (a, b, c, a, c, d) with a b c d around the rectangle.
    if (q[3] != q[0] || q[4] != q[2]) return false;
    const uint32_t a = q[0], b = q[1], c = q[2], d = q[5];
    const float* p = xy_.data();
    const float* t = uv_.data();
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
    ChooseBlend(tx, tex, ca.a < 255);
    SDL_SetTextureColorMod(tex, ca.r, ca.g, ca.b);
    SDL_SetTextureAlphaMod(tex, ca.a);
    // A turned sprite goes through SDL's rotozoom (one pass over the sprite), far cheaper in software than
    // its textured triangles.
    if (upright && flip == SDL_FLIP_NONE) SDL_RenderCopyF(renderer_, tex, &src, &dst);
    else SDL_RenderCopyExF(renderer_, tex, &src, &dst, upright ? 0 : angle, nullptr, static_cast<SDL_RendererFlip>(flip));
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    return true;
}

bool CanvasRenderer::FillQuad(const DrawList& list, const uint32_t* q) {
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
    const float* p = xy_.data();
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

void CanvasRenderer::DrawSplit(const Texture& t, const DrawList& list, const uint32_t* first, uint32_t count) {
    // Upright quads are blitted (much faster in software); whatever is left goes through split triangles.
    uint32_t kept = 0;
    idx_.clear();
    for (uint32_t i = 0; i < count; i += 6) {
        if (i + 6 <= count && first[i + 5] < list.vertices.size() && first[i] < list.vertices.size() &&
            first[i + 1] < list.vertices.size() && first[i + 2] < list.vertices.size() &&
            BlitQuad(t, list, first + i))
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
    ChooseBlend(t, t.texture, faded);
    for (uint32_t t = 0; t + 2 < count; t += 3)
        SplitTriangle(static_cast<int>(t), static_cast<int>(t + 1), static_cast<int>(t + 2), 0);
    SDL_RenderGeometryRaw(renderer_, t.texture, splitXy_.data(), 2 * sizeof(float), splitColors_.data(), sizeof(SDL_Color),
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
        textVerts_.push_back({{(p.x - view_.x) * scale, (view_.yMax() - p.y) * scale}, color, {u, v}});
    };
    // One batch is one colour: the software path copies glyphs with the colour as a texture tint.
    if (!textVerts_.empty()) {
        const SDL_Color& last = textVerts_.back().color;
        if (last.r != color.r || last.g != color.g || last.b != color.b || last.a != color.a) FlushText();
    }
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
    if (!textIdx_.empty() && textPage_ && splitLarge_) {
        // Software: upright glyphs are copied from the page (a blended copy is far cheaper there than a
        // textured triangle pair); turned ones stay triangles.
        int pw = 0, ph = 0;
        SDL_QueryTexture(textPage_, nullptr, nullptr, &pw, &ph);
        const SDL_Color c = textVerts_.front().color;
        SDL_SetTextureColorMod(textPage_, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(textPage_, c.a);
        size_t kept = 0;
        for (size_t q = 0; q + 3 < textVerts_.size(); q += 4) {
            const SDL_Vertex* v = &textVerts_[q];  // corners: (x0,y0) (x0,y1) (x1,y1) (x1,y0), as DrawText adds them
            if (std::fabs(v[0].position.x - v[1].position.x) < 1e-3f && std::fabs(v[1].position.y - v[2].position.y) < 1e-3f &&
                std::fabs(v[2].position.x - v[3].position.x) < 1e-3f && std::fabs(v[0].position.y - v[3].position.y) < 1e-3f &&
                v[2].position.x > v[0].position.x && v[0].position.y > v[1].position.y) {
                SDL_Rect src{static_cast<int>(std::lround(v[1].tex_coord.x * static_cast<float>(pw))),
                             static_cast<int>(std::lround(v[1].tex_coord.y * static_cast<float>(ph))), 0, 0};
                src.w = static_cast<int>(std::lround(v[2].tex_coord.x * static_cast<float>(pw))) - src.x;
                src.h = static_cast<int>(std::lround(v[0].tex_coord.y * static_cast<float>(ph))) - src.y;
                SDL_FRect dst{std::round(v[1].position.x), std::round(v[1].position.y), 0, 0};
                dst.w = std::round(v[2].position.x) - dst.x;
                dst.h = std::round(v[0].position.y) - dst.y;
                if (std::fabs(dst.w - static_cast<float>(src.w)) < 1) dst.w = static_cast<float>(src.w);
                if (std::fabs(dst.h - static_cast<float>(src.h)) < 1) dst.h = static_cast<float>(src.h);
                if (src.w > 0 && src.h > 0 && dst.w > 0 && dst.h > 0) SDL_RenderCopyF(renderer_, textPage_, &src, &dst);
                continue;
            }
            for (size_t k = 0; k < 4; ++k) textVerts_[kept + k] = v[k];
            kept += 4;
        }
        SDL_SetTextureColorMod(textPage_, 255, 255, 255);
        SDL_SetTextureAlphaMod(textPage_, 255);
        textVerts_.resize(kept);
        textIdx_.clear();
        for (int base = 0; base < static_cast<int>(kept); base += 4)
            for (int k : {0, 1, 2, 0, 2, 3}) textIdx_.push_back(base + k);
    }
    if (!textIdx_.empty() && textPage_)
        SDL_RenderGeometry(renderer_, textPage_, textVerts_.data(), static_cast<int>(textVerts_.size()),
                           textIdx_.data(), static_cast<int>(textIdx_.size()));
    textVerts_.clear();
    textIdx_.clear();
    textPage_ = nullptr;
}

}  // namespace q
