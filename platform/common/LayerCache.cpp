#include "platform/common/LayerCache.h"

namespace q {
namespace {
// Fewer unchanged commands than this are drawn as they are rather than kept in the cache.
constexpr size_t kMinCachedCommands = 4;
}  // namespace

void LayerCache::Drop() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    w_ = h_ = 0;
    scale_ = 0;
    viewX_ = viewY_ = 0;
    clear_ = {};
    count_ = 0;
}

size_t LayerCache::Draw(const DrawList& list, float scale, const Rect& view, TextureStore& textures,
                        const std::function<void(size_t count)>& drawBottom) {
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
        if (c.kind == DrawCmd::Kind::Triangles && c.texture != kNoTexture && !textures.Find(c.texture)) break;
        ++stable;
    }
    lastDigests_.swap(digests_);
    const bool sameTarget = texture_ && scale_ == scale && w_ == viewport.w && h_ == viewport.h &&
                            clear_ == list.clearColor && viewX_ == view.x && viewY_ == view.y;
    bool valid = sameTarget && count_ > 0 && count_ <= stable;
    // A longer run stopped changing (the popup over the scene came to rest): cache that instead, once it has
    // kept its length for two frames (a run still growing, or broken for one frame, is not worth a redraw).
    const bool settled = stable == lastStable_;
    lastStable_ = stable;
    if (settled && stable >= kMinCachedCommands && (!valid || stable > count_))
        valid = Fill(list, stable, scale, view, viewport, drawBottom);
    if (!valid) {
        count_ = 0;
        return 0;
    }
    for (size_t i = 0; i < count_; ++i) {  // drawn, as far as freeing unused pictures goes
        const DrawCmd& c = list.cmds[i];
        if (c.kind == DrawCmd::Kind::Triangles) textures.MarkDrawn(c.texture);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    return count_;
}

bool LayerCache::Fill(const DrawList& list, size_t count, float scale, const Rect& view, const SDL_Rect& viewport,
                      const std::function<void(size_t count)>& drawBottom) {
    if (texture_ && (w_ != viewport.w || h_ != viewport.h)) {
        SDL_DestroyTexture(texture_);
        texture_ = nullptr;
    }
    if (!texture_) {
        texture_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, viewport.w, viewport.h);
        if (!texture_) return false;
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        w_ = viewport.w;
        h_ = viewport.h;
    }
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, texture_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    Color32 cc = Color32::From(list.clearColor);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, cc.r, cc.g, cc.b, 255);
    SDL_RenderFillRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    drawBottom(count);
    SDL_SetRenderTarget(renderer_, target);
    SDL_RenderSetViewport(renderer_, &viewport);
    count_ = count;
    scale_ = scale;
    viewX_ = view.x;
    viewY_ = view.y;
    clear_ = list.clearColor;
    return true;
}

}  // namespace q
