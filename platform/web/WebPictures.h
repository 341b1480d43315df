#pragma once
// The browser decodes the game's pictures: on its own threads (createImageBitmap), scaled there to the size
// they are shown at, a few at a time. The page has no thread of its own to decode beside the frames, and one
// large picture decoded inside a frame stalls a phone for a tenth of a second.
#include <string>

#include "platform/common/TextureStore.h"

namespace q {

class WebPictures : public PictureDecoder {
public:
    // False when the browser cannot decode pictures off the page (then the game decodes them itself).
    static bool Available();

    void Start(const std::string& path, float scale) override;
    State StateOf(const std::string& path, float scale) override;
    SDL_Texture* Take(const std::string& path, float scale, SDL_Renderer* renderer, int& w, int& h,
                      bool& opaque) override;
    void DecodedHere(const std::string& path) override;
};

}  // namespace q
