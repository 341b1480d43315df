#pragma once
// Draws the engine's draw lists with an SDL_Renderer: dispatch, clipping and text. The window and the headless
// platform share it, so a headless screenshot looks like the window. Owns the textures (TextureStore: loaded
// once per path, kept pre-scaled to the size they are shown at, since SDL's software renderer copies a sprite
// drawn at its own size many times faster than one it has to stretch), the fonts, the software fast paths
// (SoftwareBlits) and the layer cache (LayerCache). Pictures without alpha are copied without blending unless
// they are faded.
#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "engine/DrawList.h"
#include "platform/common/FontCache.h"
#include "platform/common/LayerCache.h"
#include "platform/common/SoftwareBlits.h"
#include "platform/common/TextureStore.h"

namespace q {

class CanvasRenderer {
public:
    explicit CanvasRenderer(SDL_Renderer* renderer);
    CanvasRenderer(const CanvasRenderer&) = delete;
    CanvasRenderer& operator=(const CanvasRenderer&) = delete;

    // PNG, JPEG or SVG. Loading a path again gives the same id (counted; the last Unload frees it).
    TextureId LoadTexture(const std::string& path) { return textures_.Load(path); }
    // The size of the picture file, whatever size it is kept at.
    void TextureSize(TextureId tex, int& w, int& h) const { textures_.Size(tex, w, h); }
    void UnloadTexture(TextureId tex) { textures_.Unload(tex); }
    FontCache& fonts() { return fonts_; }

    // Draws `list` into the renderer's current target, which holds the screen's view of the canvas at `scale`
    // target pixels per canvas pixel (canvas y up becomes target y down).
    void Draw(const DrawList& list, float scale);
    // The render device lost its textures: load them again from their files.
    void ReloadTextures();
    // Keeps every texture scaled by `scale` (target pixels per picture pixel), loading them again when it
    // changes (without the loader and decoding ahead: one a DecodeOneAhead call). 1 keeps them as they are
    // (headless screenshots).
    void SetTextureScale(float scale) { textures_.SetScale(scale); }
    // SDL 2.26's software rasteriser overflows on large textured triangles; split them for it.
    void SetSplitLargeTriangles(bool split) { splitLarge_ = split; }
    // Software: the commands at the bottom of the frame that drew the same in the last frame (the scene under
    // a popup, the table under moving cards) are drawn once into a picture of the target, and the next
    // frames start from that picture instead of drawing them again.
    void SetLayerCache(bool on) { layerCache_ = on; }
    // Commands the last frame drew from the layer cache.
    size_t CachedCommands() const { return layers_.count(); }
    // Pictures decode on a worker thread (false where there are no threads): a texture is drawn once it
    // has arrived, a frame waits a little for the ones it needs, and textures no frame drew for a while
    // are freed (loaded again when drawn). Without it everything loads inside LoadTexture and stays.
    // `onArrived` runs on the worker after each picture.
    bool UseLoaderThread(void (*onArrived)()) { return textures_.UseLoaderThread(onArrived); }
    // A new scene was built and its objects use `uses`: with the loader, every other texture is freed (and
    // every stretched copy), and the next frame decodes the used ones not yet held ahead of their first draw.
    // The used ones stay however long they go undrawn (a popup shown later does not wait for its pictures).
    void SceneChanged(const std::vector<TextureId>& uses);
    // When the frame being drawn began (SDL performance counter): waiting for pictures stops where it would
    // push the frame past its share of a 60 Hz period. 0: no limit.
    void SetFrameStart(Uint64 counter) { textures_.SetFrameStart(counter); }
    // Textures holding pixels now (the loader frees undrawn ones).
    size_t LoadedTextures() const { return textures_.Loaded(); }
    // Without the loader: `paths` decode ahead of the frames that draw them, one a DecodeOneAhead call, so a
    // scene's entry finds its pictures in instead of decoding them all in one frame.
    void DecodeAhead(const std::vector<std::string>& paths) { textures_.DecodeAhead(paths); }
    // Decodes the next of those not held yet, or of those held at another scale than the one asked now (the
    // window changed size); false when none is left.
    bool DecodeOneAhead() { return textures_.DecodeOneAhead(); }
    // Pictures decode through the platform's own decoder where it can (see PictureDecoder).
    void SetPictureDecoder(PictureDecoder* decoder) { textures_.SetPictureDecoder(decoder); }
    bool DecodingAhead() { return textures_.DecodingAhead(); }
    // Decoded pictures are waiting to become textures (the next frame should be drawn).
    bool TexturesArrived() { return textures_.Arrived(); }

private:
    void SetClip(const DrawCmd& cmd, float scale);
    void DrawCommands(const DrawList& list, size_t begin, size_t end, float scale);
    void DrawTriangles(const DrawList& list, const DrawCmd& cmd);
    void DrawText(const DrawCmd& cmd, float scale);
    void FlushText();

    SDL_Renderer* renderer_;
    FontCache fonts_;
    TextureStore textures_;
    SoftwareBlits blits_;
    LayerCache layers_;
    long frame_ = 0;
    bool splitLarge_ = false;
    bool layerCache_ = false;
    Rect view_;  // the canvas the target shows, as of this frame

    // Per-frame scratch, kept to avoid allocating every frame.
    std::vector<float> xy_, uv_;  // vertices in target pixels, texture coordinates clamped for SDL
    std::vector<int> idx_;
    std::vector<PlacedGlyph> glyphs_;
    std::vector<SDL_Vertex> textVerts_;
    std::vector<int> textIdx_;
    SDL_Texture* textPage_ = nullptr;
    bool clipOn_ = false;
    SDL_Rect clip_{};
};

}  // namespace q
