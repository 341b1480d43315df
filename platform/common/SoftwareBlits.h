#pragma once
// The software renderer's fast paths. SDL's software rasteriser draws a textured triangle pair many times
// slower than it copies a rectangle, so upright quads of one colour are copied (a sprite within a pixel of its
// pre-scaled size as it is, a sprite stretched to the same size frame after frame from a copy stretched once),
// plain colour rectangles are filled, and what is left goes through triangles split small enough for it
// (SDL 2.26 overflows on large ones).
#include <SDL2/SDL.h>

#include <unordered_map>
#include <vector>

#include "engine/DrawList.h"
#include "platform/common/TextureStore.h"

namespace q {

class SoftwareBlits {
public:
    explicit SoftwareBlits(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~SoftwareBlits() { Drop(nullptr); }
    SoftwareBlits(const SoftwareBlits&) = delete;
    SoftwareBlits& operator=(const SoftwareBlits&) = delete;

    // Before frame `frame` draws: `xy` and `uv` are its vertices in target pixels and their texture
    // coordinates, two floats a vertex, valid until the next call. Copies unused for a while are dropped.
    void BeginFrame(long frame, const float* xy, const float* uv);
    // Draws the textured triangles at first[0..count): quads as copies where they can be, the rest split.
    void DrawSplit(const TextureStore::Texture& t, const DrawList& list, const uint32_t* first, uint32_t count);
    // Fills the quad at first[0..5] when it is an upright rectangle of one colour; false when it is not.
    bool FillQuad(const DrawList& list, const uint32_t* q);
    // Drops the copies made from `tex` (nullptr: all of them).
    void Drop(SDL_Texture* tex);

private:
    using Texture = TextureStore::Texture;
    // A sprite stretched to the same size frame after frame (a dimmed backdrop, the middle of a framed panel)
    // is stretched once into a texture of its own, then copied as it is. A size seen in only one frame (a
    // zooming label) is never kept; copies unused for a second are dropped.
    struct StretchKey {
        SDL_Texture* tex;
        int x, y, w, h, dw, dh;
        bool operator==(const StretchKey&) const = default;
    };
    struct StretchKeyHash {
        size_t operator()(const StretchKey& k) const;
    };
    struct Stretched {
        SDL_Texture* texture = nullptr;
        long lastFrame = 0;
        size_t bytes = 0;
        bool solid = false;  // one colour throughout (a dimming backdrop): filled, not copied
        SDL_Color color{};
    };
    const Stretched* StretchedCopy(const Texture& t, const SDL_Rect& src, int dw, int dh);
    // Draws the quad made by indices first[0..5] as a blit when it is an upright rectangle with upright texture
    // coordinates and one colour (most of the UI); false when it is not such a quad.
    bool BlitQuad(const Texture& t, const DrawList& list, const uint32_t* q);
    void SplitTriangle(int a, int b, int c, int depth);

    SDL_Renderer* renderer_;
    long frame_ = 0;
    const float* xy_ = nullptr;
    const float* uv_ = nullptr;
    std::unordered_map<StretchKey, Stretched, StretchKeyHash> stretched_;
    size_t bytes_ = 0;      // held by the copies
    Uint64 copyTicks_ = 0;  // spent making copies this frame
    // Per-frame scratch, kept to avoid allocating every frame.
    std::vector<int> idx_;
    std::vector<float> splitXy_, splitUv_;
    std::vector<SDL_Color> splitColors_;
    std::vector<int> splitIdx_;
};

}  // namespace q
