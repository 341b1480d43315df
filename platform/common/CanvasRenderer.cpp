#include "platform/common/CanvasRenderer.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/Screen.h"

namespace q {
namespace {
static_assert(sizeof(Color32) == sizeof(SDL_Color), "vertex colours are handed to SDL as they are");
}  // namespace

CanvasRenderer::CanvasRenderer(SDL_Renderer* renderer)
    : renderer_(renderer), fonts_(renderer), textures_(renderer), blits_(renderer), layers_(renderer) {
    textures_.SetOnFree([this](SDL_Texture* tex) { blits_.Drop(tex); });
}

void CanvasRenderer::SceneChanged(const std::vector<TextureId>& uses) {
    if (!textures_.LoaderRunning()) return;
    // Now, while the new scene's pictures are still decoding, not at its first frame. The layer cache goes
    // too: it holds the old scene, and its memory is better spent on the new pictures until they are in.
    blits_.Drop(nullptr);
    layers_.Drop();
    textures_.SceneChanged(uses);
}

void CanvasRenderer::ReloadTextures() {
    layers_.Drop();
    textures_.Reload();
    fonts_.DropAtlases();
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
    textures_.BeginFrame(list, frame_);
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
    blits_.BeginFrame(frame_, xy_.data(), uv_.data());

    // Only on the screen itself: a capture into a picture of its own draws the whole frame.
    const size_t first =
        layerCache_ && !SDL_GetRenderTarget(renderer_)
            ? layers_.Draw(list, scale, view_, textures_, [&](size_t count) { DrawCommands(list, 0, count, scale); })
            : 0;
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

void CanvasRenderer::DrawTriangles(const DrawList& list, const DrawCmd& cmd) {
    if (cmd.indexCount == 0 || static_cast<size_t>(cmd.firstIndex) + cmd.indexCount > list.indices.size()) return;
    const TextureStore::Texture* t = nullptr;
    if (cmd.texture != kNoTexture) {
        t = textures_.Find(cmd.texture);
        if (!t) return;  // unloaded or never loaded: nothing rather than a white box
    }
    SDL_Texture* tex = t ? t->texture : nullptr;
    if (t) textures_.MarkDrawn(cmd.texture);
    const uint32_t* first = list.indices.data() + cmd.firstIndex;
    if (splitLarge_ && t) {
        blits_.DrawSplit(*t, list, first, cmd.indexCount);
        return;
    }
    if (splitLarge_ && !t && cmd.indexCount == 6 && blits_.FillQuad(list, first)) return;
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
        t->ChooseBlend(tex, faded);
    }
    idx_.resize(cmd.indexCount);
    for (uint32_t i = 0; i < cmd.indexCount; ++i) idx_[i] = static_cast<int>(first[i] - lo);
    auto* colors = reinterpret_cast<const SDL_Color*>(&list.vertices[lo].color);
    SDL_RenderGeometryRaw(renderer_, tex, xy_.data() + 2 * lo, 2 * sizeof(float), colors, sizeof(Vertex),
                          tex ? uv_.data() + 2 * lo : nullptr, 2 * sizeof(float), static_cast<int>(hi - lo + 1),
                          idx_.data(), static_cast<int>(cmd.indexCount), sizeof(int));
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
            if (std::fabs(v[0].position.x - v[1].position.x) < 1e-3f &&
                std::fabs(v[1].position.y - v[2].position.y) < 1e-3f &&
                std::fabs(v[2].position.x - v[3].position.x) < 1e-3f &&
                std::fabs(v[0].position.y - v[3].position.y) < 1e-3f && v[2].position.x > v[0].position.x &&
                v[0].position.y > v[1].position.y) {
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
