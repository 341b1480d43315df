#pragma once
// The renderer's textures, one per picture path: loaded (at once, or on the loader thread), kept at the
// window's scale, freed when no frame drew them for a while and loaded again when drawn, and decoded ahead
// of the frames that need them.
#include <SDL2/SDL.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/DrawList.h"
#include "platform/common/TextureLoader.h"

namespace q {

// Pictures decoded away from the frame by the platform's own decoder (a page has no thread of its own for
// it, but the browser decodes on its threads): asked for ahead, made into textures once they are in.
class PictureDecoder {
public:
    enum class State { NotAsked, Decoding, Ready, Failed };
    virtual ~PictureDecoder() = default;
    // Starts decoding `path` scaled by `scale`, unless that is under way or done.
    virtual void Start(const std::string& path, float scale) = 0;
    virtual State StateOf(const std::string& path, float scale) = 0;
    // A texture of a Ready picture (which is let go of), with the file's size and whether it is opaque;
    // nullptr when it cannot be made.
    virtual SDL_Texture* Take(const std::string& path, float scale, SDL_Renderer* renderer, int& w, int& h,
                              bool& opaque) = 0;
    // The store decoded `path` itself, inside the frame (the decoder had not finished it, or could not).
    virtual void DecodedHere(const std::string& path) = 0;
};

class TextureStore {
public:
    struct Texture {
        std::string path;
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;  // of the file
        int refs = 0;
        bool opaque = false;
        bool pending = false;   // with the loader
        float loadScale = 1;    // the scale it was asked for
        long lastDrawn = 0;     // frame
        bool reported = false;  // a failed read was logged
        bool ahead = false;     // named to decode ahead before anything loaded it

        // Opaque pictures blend only while faded.
        void ChooseBlend(SDL_Texture* drawn, bool faded) const {
            if (opaque) SDL_SetTextureBlendMode(drawn, faded ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        }
    };

    explicit TextureStore(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~TextureStore();
    TextureStore(const TextureStore&) = delete;
    TextureStore& operator=(const TextureStore&) = delete;

    // Runs before a texture's pixels are freed (what was made from them goes too).
    void SetOnFree(std::function<void(SDL_Texture*)> onFree) { onFree_ = std::move(onFree); }

    TextureId Load(const std::string& path);
    void Size(TextureId tex, int& w, int& h) const;
    void Unload(TextureId tex);
    // Loads every held texture again from its file (the render device lost them).
    void Reload();
    void SetScale(float scale);
    bool UseLoaderThread(void (*onArrived)());
    bool LoaderRunning() const { return loader_.running(); }
    // With the loader: frees every texture the new scene does not use; its missing ones are asked for at the
    // next frame.
    void SceneChanged(const std::vector<TextureId>& uses);
    size_t Loaded() const;
    void DecodeAhead(const std::vector<std::string>& paths);
    bool DecodeOneAhead();
    // Without the loader thread: pictures decode through `decoder` where it can (nullptr: in the caller).
    void SetPictureDecoder(PictureDecoder* decoder) { decoder_ = decoder; }
    // Pictures named ahead are still with the decoder or not yet made into textures (a scene built now would
    // decode or upload them itself).
    bool DecodingAhead();
    bool Arrived() { return loader_.running() && loader_.HasFinished(); }

    // Before frame `frame` draws `list`: takes arrived pictures (waiting a little for the ones it draws), asks
    // for a new scene's pictures and frees undrawn ones.
    void BeginFrame(const DrawList& list, long frame);
    // When the frame being drawn began (SDL performance counter); 0: no limit on waiting.
    void SetFrameStart(Uint64 counter) { frameStart_ = counter; }
    // The texture with its pixels in, else nullptr.
    const Texture* Find(TextureId tex) const;
    // Drawn this frame, as far as freeing unused pictures goes.
    void MarkDrawn(TextureId tex) {
        if (tex >= 0 && static_cast<size_t>(tex) < textures_.size())
            textures_[static_cast<size_t>(tex)].lastDrawn = frame_;
    }

private:
    bool Create(Texture& t);
    // A texture just made: blending as the picture needs, drawn smooth.
    void MadeDrawable(Texture& t);
    // Hands every picture Wanted to the decoder (at the current scale).
    void StartWantedDecodes();
    // Makes `t` from the decoder's finished picture at the current scale; false when it has none.
    bool TakeDecoded(Texture& t);
    // Named ahead and not held, or held at another scale than the current one.
    bool Wanted(const Texture& t) const {
        return (t.ahead && !t.texture && !t.reported) || (t.texture && t.loadScale != scale_);
    }
    // Hands the picture to the loader (or decodes it at once without one).
    void Request(TextureId id);
    bool Upload(Texture& t, DecodedPicture& d);
    // Turns arrived pictures into textures; waits up to `waitMs` for those this frame draws.
    void TakeArrived(const DrawList& list, double waitMs);
    void EvictUnused();
    // Asks the loader for the scene's textures not held yet.
    void RequestSceneUses();
    void Destroy(Texture& t);
    bool SceneUses(size_t id) const { return id < sceneUses_.size() && sceneUses_[id]; }

    SDL_Renderer* renderer_;
    std::function<void(SDL_Texture*)> onFree_;
    std::vector<Texture> textures_;
    std::unordered_map<std::string, TextureId> byPath_;
    float scale_ = 1;
    TextureLoader loader_;
    std::vector<DecodedPicture> arrived_;
    std::vector<TextureId> hurry_;  // drawn this frame and still decoding
    long frame_ = 0;
    Uint64 frameStart_ = 0;
    bool decodeAhead_ = false;     // the scene changed: the next frame asks for its pictures
    size_t nextAhead_ = 0;         // DecodeOneAhead looks from here
    bool decodingAhead_ = false;   // DecodeAhead was asked (no loader): a new scale decodes a picture a call
    std::vector<char> sceneUses_;  // by id: the live scene's objects use it
    PictureDecoder* decoder_ = nullptr;
};

}  // namespace q
