/*
 * Checks a captured frame's dimensions against its buffer, then has SDL_image write it as a PNG.
 */
#include "platform/common/ImageFile.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "engine/Log.h"

namespace q {

bool WriteRgbPNG(const CapturedImage& image, const std::string& path) {
    // The size must match exactly, as SDL reads the rows unchecked: 2 x 2 pixels need 12 bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3) {
        Debug::LogError("screenshot: no image to write to " + path);
        return false;
    }
    // The surface borrows the image's pixels, so freeing it leaves them alone. Rows are packed
    // without padding.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgb.data()), image.width,
                                                        image.height, 24, image.width * 3, SDL_PIXELFORMAT_RGB24);
    if (!s) {
        Debug::LogError(std::string("screenshot: ") + SDL_GetError());
        return false;
    }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    if (!ok) Debug::LogError("screenshot: cannot write " + path + ": " + IMG_GetError());
    return ok;
}

}  // namespace q
