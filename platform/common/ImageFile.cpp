/*
 * Checks a captured RGB image, wraps its pixels in an SDL surface and saves that as a PNG through
 * a temporary file.
 */
#include "platform/common/ImageFile.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "engine/FileReplace.h"
#include "engine/Log.h"

namespace q {

bool WriteRgbPNG(const CapturedImage& image, const std::string& path) {
    // The buffer must be exactly width x height x 3 bytes, 24 for a 4 x 2 image, as SDL reads it
    // by these sizes unchecked.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3) {
        Debug::LogError("screenshot: no image to write to " + path);
        return false;
    }
    // The surface borrows the pixels without copying, so `image` must outlive it. Rows are packed,
    // with no padding.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgb.data()), image.width,
                                                        image.height, 24, image.width * 3, SDL_PIXELFORMAT_RGB24);
    if (!s) {
        Debug::LogError(std::string("screenshot: ") + SDL_GetError());
        return false;
    }
    // A picture shared earlier stays whole until the new one is complete.
    std::string error;
    bool ok = ReplaceFileWith(
        path, [s](const std::string& temporary) { return IMG_SavePNG(s, temporary.c_str()) == 0; }, error);
    SDL_FreeSurface(s);
    if (!ok) Debug::LogError("screenshot: " + error + ": " + IMG_GetError());
    return ok;
}

}  // namespace q
