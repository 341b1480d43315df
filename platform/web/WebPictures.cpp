/*
 * Bridges the texture store's decoder interface to the page's Module.quintaroPictures object. A
 * picture is named by its path and scale: Start asks for it, StateOf reports how far it is, and
 * Take turns a ready one into an SDL texture. Take reads the sizes first, creates a texture of the
 * decoded size, then binds it so that the script can upload into it through the GL context.
 */
#include "platform/web/WebPictures.h"

#include <emscripten.h>

#include "engine/Log.h"

namespace q {
namespace {
// clang-format off
EM_JS(int, quintaro_pictures_available, (), {
    return Module.quintaroPictures && Module.quintaroPictures.available() ? 1 : 0;
});
// Unlike the availability check, this and the calls below use Module.quintaroPictures untested, so
// Available must have returned true first.
EM_JS(void, quintaro_picture_start, (const char* path, float scale), {
    Module.quintaroPictures.start(UTF8ToString(path), scale);
});
EM_JS(int, quintaro_picture_state, (const char* path, float scale), {
    return Module.quintaroPictures.state(UTF8ToString(path), scale);
});
// The finished picture's file size, its decoded size and whether it is opaque, into out[0..4]; 0 if none.
EM_JS(int, quintaro_picture_info, (const char* path, float scale, int* out), {
    var p = Module.quintaroPictures.ready(UTF8ToString(path), scale);
    if (!p) return 0;
    HEAP32[(out >> 2) + 0] = p.w;
    HEAP32[(out >> 2) + 1] = p.h;
    HEAP32[(out >> 2) + 2] = p.bitmap.width;
    HEAP32[(out >> 2) + 3] = p.bitmap.height;
    HEAP32[(out >> 2) + 4] = p.opaque ? 1 : 0;
    return 1;
});
// Copies the finished picture into the texture bound now (RGBA bytes, straight alpha) and lets go of it.
EM_JS(int, quintaro_picture_upload, (const char* path, float scale), {
    return Module.quintaroPictures.upload(UTF8ToString(path), scale, GLctx) ? 1 : 0;
});
// Takes no scale: the page is told about the path alone.
EM_JS(void, quintaro_picture_decoded_here, (const char* path), {
    Module.quintaroPictures.decodedHere(UTF8ToString(path));
});
// clang-format on
}  // namespace

bool WebPictures::Available() { return quintaro_pictures_available() != 0; }

void WebPictures::Start(const std::string& path, float scale) { quintaro_picture_start(path.c_str(), scale); }

PictureDecoder::State WebPictures::StateOf(const std::string& path, float scale) {
    // The numbers are the script's state codes; 0 or any unlisted code reads as not asked.
    switch (quintaro_picture_state(path.c_str(), scale)) {
        case 1:
            return State::Decoding;
        case 2:
            return State::Ready;
        case 3:
            return State::Failed;
        default:
            return State::NotAsked;
    }
}

SDL_Texture* WebPictures::Take(const std::string& path, float scale, SDL_Renderer* renderer, int& w, int& h,
                               bool& opaque) {
    // Filled as file width, file height, decoded width, decoded height, opaque. A 1000x500 file
    // decoded at half size reports w = 1000 and h = 500 but gets a 500x250 texture.
    int info[5] = {};
    if (!quintaro_picture_info(path.c_str(), scale, info)) return nullptr;
    w = info[0];
    h = info[1];
    opaque = info[4] != 0;
    // ABGR8888 is WebGL's own RGBA byte order: the browser's pixels go in as they are.
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, info[2], info[3]);
    if (!texture) {
        Debug::LogWarning("texture: cannot make " + path + ": " + SDL_GetError());
        return nullptr;
    }
    float u = 0, v = 0;
    // The upload writes to whichever texture GL has bound, so it runs between bind and unbind, and
    // not at all if the bind failed.
    const bool bound = SDL_GL_BindTexture(texture, &u, &v) == 0;
    const bool uploaded = bound && quintaro_picture_upload(path.c_str(), scale) != 0;
    if (bound) SDL_GL_UnbindTexture(texture);
    if (!uploaded) {
        // SDL's error is added only when the bind failed; a failed upload happens in the script
        // and sets none.
        Debug::LogWarning("texture: cannot upload the browser's decode of " + path +
                          (bound ? "" : std::string(": ") + SDL_GetError()));
        // Destroyed here because the caller gets null and could not release it.
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    return texture;
}

void WebPictures::DecodedHere(const std::string& path) { quintaro_picture_decoded_here(path.c_str()); }

}  // namespace q
