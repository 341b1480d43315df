#pragma once
// Software only: the commands at the bottom of the frame that drew the same in the last frame (the scene
// under a popup, the table under moving cards) are drawn once into a picture of the target, and the next
// frames start from that picture instead of drawing them again.
#include <SDL2/SDL.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/DrawList.h"
#include "platform/common/TextureStore.h"

namespace q {

class LayerCache {
public:
    explicit LayerCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~LayerCache() { Drop(); }
    LayerCache(const LayerCache&) = delete;
    LayerCache& operator=(const LayerCache&) = delete;

    // Draws the cached bottom of `list` into the target (made again when it changed) and returns how many
    // commands it holds (0: none, the frame is drawn from a cleared target). `drawBottom(count)` draws the
    // first `count` commands into the current target, ending with the clip off; `view` is the canvas the
    // target shows. The clip is off afterwards.
    size_t Draw(const DrawList& list, float scale, const Rect& view, TextureStore& textures,
                const std::function<void(size_t count)>& drawBottom);
    // Frees the picture (it holds a scene left behind, or the render device lost it).
    void Drop();
    // Commands the last frame drew from the cache.
    size_t count() const { return count_; }

private:
    bool Fill(const DrawList& list, size_t count, float scale, const Rect& view, const SDL_Rect& viewport,
              const std::function<void(size_t count)>& drawBottom);

    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    int w_ = 0, h_ = 0;
    float scale_ = 0;
    float viewX_ = 0, viewY_ = 0;
    Color clear_;
    size_t count_ = 0;                             // commands drawn into it
    std::vector<uint64_t> digests_, lastDigests_;  // of each command, this frame and the last
    size_t lastStable_ = 0;                        // leading commands unchanged, as of the last frame
};

}  // namespace q
