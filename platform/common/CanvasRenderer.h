#pragma once
// Draws the engine's draw lists with an SDL_Renderer. The window and the headless platform share it, so a
// headless screenshot looks like the window. Owns the textures (loaded once per path) and the fonts.
#include <SDL2/SDL.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/DrawList.h"
#include "platform/common/FontCache.h"

namespace q {

constexpr int kCanvasWidth = 1920;
constexpr int kCanvasHeight = 1080;

class CanvasRenderer {
public:
    explicit CanvasRenderer(SDL_Renderer* renderer);
    ~CanvasRenderer();
    CanvasRenderer(const CanvasRenderer&) = delete;
    CanvasRenderer& operator=(const CanvasRenderer&) = delete;

    // PNG or SVG. Loading a path again gives the same id (counted; the last Unload frees it).
    TextureId LoadTexture(const std::string& path);
    void TextureSize(TextureId tex, int& w, int& h) const;
    void UnloadTexture(TextureId tex);
    FontCache& fonts() { return fonts_; }

    // Draws `list` into the renderer's current target, which holds the canvas at `scale` times the
    // reference size (canvas y up becomes target y down).
    void Draw(const DrawList& list, float scale);
    // The render device lost its textures: load them again from their files.
    void ReloadTextures();
    // SDL 2.26's software rasteriser overflows on large textured triangles; split them for it.
    void SetSplitLargeTriangles(bool split) { splitLarge_ = split; }

private:
    struct Texture {
        std::string path;
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        int refs = 0;
    };
    SDL_Texture* Lookup(TextureId tex) const;
    static SDL_Texture* Create(SDL_Renderer* renderer, const std::string& path, int& w, int& h);
    void SetClip(const DrawCmd& cmd, float scale);
    void DrawTriangles(const DrawList& list, const DrawCmd& cmd);
    void DrawText(const DrawCmd& cmd, float scale);
    void FlushText();

    SDL_Renderer* renderer_;
    FontCache fonts_;
    std::vector<Texture> textures_;
    std::unordered_map<std::string, TextureId> byPath_;

    // Per-frame scratch, kept to avoid allocating every frame.
    std::vector<float> xy_, uv_;
    std::vector<int> idx_;
    bool splitLarge_ = false;
    std::vector<float> splitXy_, splitUv_;
    std::vector<SDL_Color> splitColors_;
    std::vector<int> splitIdx_;
    void SplitTriangle(int a, int b, int c, int depth);
    void DrawSplit(SDL_Texture* tex, const DrawList& list, const uint32_t* first, uint32_t count);
    // Draws the quad made by indices first[0..5] as a blit when it is an upright rectangle with upright texture
    // coordinates and one colour (most of the UI); false when it is not such a quad.
    bool BlitQuad(SDL_Texture* tex, const DrawList& list, const uint32_t* q);
    std::vector<PlacedGlyph> glyphs_;
    std::vector<SDL_Vertex> textVerts_;
    std::vector<int> textIdx_;
    SDL_Texture* textPage_ = nullptr;
    bool clipOn_ = false;
    SDL_Rect clip_{};
};

}  // namespace q
