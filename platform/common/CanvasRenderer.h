#pragma once
// Draws the engine's draw lists with an SDL_Renderer. The window and the headless platform share it, so a
// headless screenshot looks like the window. Owns the textures (loaded once per path) and the fonts.
// Textures can be kept pre-scaled to the size they are shown at: SDL's software renderer copies a sprite
// drawn at its own size many times faster than one it has to stretch. Pictures without alpha are copied
// without blending unless they are faded.
#include <SDL2/SDL.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/DrawList.h"
#include "platform/common/FontCache.h"
#include "platform/common/TextureLoader.h"

namespace q {

class CanvasRenderer {
public:
    explicit CanvasRenderer(SDL_Renderer* renderer);
    ~CanvasRenderer();
    CanvasRenderer(const CanvasRenderer&) = delete;
    CanvasRenderer& operator=(const CanvasRenderer&) = delete;

    // PNG, JPEG or SVG. Loading a path again gives the same id (counted; the last Unload frees it).
    TextureId LoadTexture(const std::string& path);
    // The size of the picture file, whatever size it is kept at.
    void TextureSize(TextureId tex, int& w, int& h) const;
    void UnloadTexture(TextureId tex);
    FontCache& fonts() { return fonts_; }

    // Draws `list` into the renderer's current target, which holds the screen's view of the canvas at `scale`
    // target pixels per canvas pixel (canvas y up becomes target y down).
    void Draw(const DrawList& list, float scale);
    // The render device lost its textures: load them again from their files.
    void ReloadTextures();
    // Keeps every texture scaled by `scale` (target pixels per picture pixel), loading them again when it
    // changes (without the loader and decoding ahead: one a DecodeOneAhead call). 1 keeps them as they are
    // (headless screenshots).
    void SetTextureScale(float scale);
    // SDL 2.26's software rasteriser overflows on large textured triangles; split them for it.
    void SetSplitLargeTriangles(bool split) { splitLarge_ = split; }
    // Software: the commands at the bottom of the frame that drew the same in the last frame (the scene under
    // a popup, the table under moving cards) are drawn once into a picture of the target, and the next
    // frames start from that picture instead of drawing them again.
    void SetLayerCache(bool on) { layerCache_ = on; }
    // Commands the last frame drew from the layer cache.
    size_t CachedCommands() const { return cache_.count; }
    // Pictures decode on a worker thread (false where there are no threads): a texture is drawn once it
    // has arrived, a frame waits a little for the ones it needs, and textures no frame drew for a while
    // are freed (loaded again when drawn). Without it everything loads inside LoadTexture and stays.
    // `onArrived` runs on the worker after each picture.
    bool UseLoaderThread(void (*onArrived)());
    // A new scene was built and its objects use `uses`: with the loader, every other texture is freed (and
    // every stretched copy), and the next frame decodes the used ones not yet held ahead of their first draw.
    // The used ones stay however long they go undrawn (a popup shown later does not wait for its pictures).
    void SceneChanged(const std::vector<TextureId>& uses);
    // When the frame being drawn began (SDL performance counter): waiting for pictures stops where it would
    // push the frame past its share of a 60 Hz period. 0: no limit.
    void SetFrameStart(Uint64 counter) { frameStart_ = counter; }
    // Textures holding pixels now (the loader frees undrawn ones).
    size_t LoadedTextures() const;
    // Without the loader: `paths` decode ahead of the frames that draw them, one a DecodeOneAhead call, so a
    // scene's entry finds its pictures in instead of decoding them all in one frame.
    void DecodeAhead(const std::vector<std::string>& paths);
    // Decodes the next of those not held yet, or of those held at another scale than the one asked now (the
    // window changed size); false when none is left.
    bool DecodeOneAhead();
    // Decoded pictures are waiting to become textures (the next frame should be drawn).
    bool TexturesArrived() { return loader_.running() && loader_.HasFinished(); }

private:
    struct Texture {
        std::string path;
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;  // of the file
        int refs = 0;
        bool opaque = false;
        bool pending = false;    // with the loader
        float loadScale = 1;     // the scale it was asked for
        long lastDrawn = 0;      // frame_
        bool reported = false;   // a failed read was logged
        bool ahead = false;      // named to decode ahead before anything loaded it
    };
    const Texture* Find(TextureId tex) const;
    bool Create(Texture& t);
    // Hands the picture to the loader (or decodes it at once without one).
    void Request(TextureId id);
    bool Upload(Texture& t, DecodedPicture& d);
    // Turns arrived pictures into textures; waits up to `waitMs` for those this frame draws.
    void TakeArrived(const DrawList& list, double waitMs);
    void EvictUnused();
    // Asks the loader for the scene's textures not held yet.
    void DecodeAhead();
    // Opaque pictures blend only while faded.
    static void ChooseBlend(const Texture& t, SDL_Texture* tex, bool faded);
    void SetClip(const DrawCmd& cmd, float scale);
    void DrawCommands(const DrawList& list, size_t begin, size_t end, float scale);
    // Draws the cached bottom of the frame (made again when it changed) and returns how many commands it
    // holds (0: none, the frame is drawn from a cleared target).
    size_t DrawCachedLayers(const DrawList& list, float scale);
    bool FillLayerCache(const DrawList& list, size_t count, float scale, const SDL_Rect& viewport);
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
    float textureScale_ = 1;
    TextureLoader loader_;
    std::vector<DecodedPicture> arrived_;
    std::vector<TextureId> hurry_;  // drawn this frame and still decoding

    // Software only: a sprite stretched to the same size frame after frame (a dimmed backdrop, the middle of a
    // framed panel) is stretched once into a texture of its own, then copied as it is. A size seen in only
    // one frame (a zooming label) is never kept; copies unused for a second are dropped.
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
    std::unordered_map<StretchKey, Stretched, StretchKeyHash> stretched_;
    size_t stretchedBytes_ = 0;
    Uint64 copyTicks_ = 0;  // spent making copies this frame
    long frame_ = 0;
    Uint64 frameStart_ = 0;
    bool decodeAhead_ = false;  // the scene changed: the next frame asks for its pictures
    size_t nextAhead_ = 0;      // DecodeOneAhead looks from here
    bool decodingAhead_ = false;  // DecodeAhead was asked (no loader): a new scale decodes a picture a call
    std::vector<char> sceneUses_;  // by id: the live scene's objects use it
    bool SceneUses(size_t id) const { return id < sceneUses_.size() && sceneUses_[id]; }
    const Stretched* StretchedCopy(const Texture& t, const SDL_Rect& src, int dw, int dh);
    // Drops the copies made from `tex` (nullptr: all of them).
    void DropStretched(SDL_Texture* tex);
    void DestroyTexture(Texture& t);
    std::vector<float> splitXy_, splitUv_;
    std::vector<SDL_Color> splitColors_;
    std::vector<int> splitIdx_;
    void SplitTriangle(int a, int b, int c, int depth);
    void DrawSplit(const Texture& t, const DrawList& list, const uint32_t* first, uint32_t count);
    // Draws the quad made by indices first[0..5] as a blit when it is an upright rectangle with upright texture
    // coordinates and one colour (most of the UI); false when it is not such a quad.
    bool BlitQuad(const Texture& t, const DrawList& list, const uint32_t* q);
    // Fills the quad at first[0..5] when it is an upright rectangle of one colour; false when it is not.
    bool FillQuad(const DrawList& list, const uint32_t* q);
    std::vector<PlacedGlyph> glyphs_;
    std::vector<SDL_Vertex> textVerts_;
    std::vector<int> textIdx_;
    SDL_Texture* textPage_ = nullptr;
    bool clipOn_ = false;
    SDL_Rect clip_{};
    Rect view_;  // the canvas the target shows, as of this frame

    bool layerCache_ = false;
    struct LayerCache {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        float scale = 0;
        float viewX = 0, viewY = 0;
        Color clear;
        size_t count = 0;  // commands drawn into it
    } cache_;
    std::vector<uint64_t> digests_, lastDigests_;  // of each command, this frame and the last
    size_t lastStable_ = 0;                         // leading commands unchanged, as of the last frame
};

}  // namespace q
