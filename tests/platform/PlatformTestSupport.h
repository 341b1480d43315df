#pragma once
// Shared bits of the platform tests: fonts found on the machine, pictures made on the fly, pixel reads.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/DrawList.h"
#include "engine/Platform.h"

namespace q::test {

inline bool Readable(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// The game's own font when the asset folder has one, otherwise what fontconfig picks for `pattern`.
inline std::string FindFont(const char* assetName, const char* pattern) {
#ifdef QUINTARO_ASSET_DIR
    std::string packaged = std::string(QUINTARO_ASSET_DIR) + "/fonts/" + assetName + ".ttf";
    if (Readable(packaged)) return packaged;
#else
    (void)assetName;
#endif
    std::string cmd = std::string("fc-match -f '%{file}' '") + pattern + "' 2>/dev/null";
    std::string path;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, p)) path += buf;
        pclose(p);
    }
    if (path.size() > 4 && (path.ends_with(".ttf") || path.ends_with(".otf") || path.ends_with(".ttc"))) return path;
    return {};
}

inline std::string LatinFont() {
    std::string f = FindFont("text", "DejaVu Sans");
    if (f.empty() && Readable("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))
        f = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    return f;
}
inline std::string JapaneseFont() {
    std::string f = FindFont("jp", ":lang=ja");
    for (const char* known : {"/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf",
                              "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"})
        if (f.empty() && Readable(known)) f = known;
    return f;
}

// A PNG whose top half is `top` and bottom half `bottom` (rows top to bottom, as in the file).
inline bool WriteTwoColourPNG(const std::string& path, int w, int h, SDL_Color top, SDL_Color bottom) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        SDL_Color c = y < h / 2 ? top : bottom;
        for (int x = 0; x < w; ++x) {
            row[4 * x] = c.r;
            row[4 * x + 1] = c.g;
            row[4 * x + 2] = c.b;
            row[4 * x + 3] = c.a;
        }
    }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// The pixel under canvas point (x, y), y up from the bottom of the canvas.
inline Rgb CanvasPixel(const CapturedImage& img, int x, int y) {
    int row = img.height - 1 - y;
    size_t i = (static_cast<size_t>(row) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 3;
    return {img.rgb[i], img.rgb[i + 1], img.rgb[i + 2]};
}

inline void AddRect(DrawList& list, TextureId tex, Rect r, Color32 c, const Rect* clip = nullptr) {
    Vector2 pos[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
    Vector2 uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    list.AddQuad(tex, pos, uv, c, clip);
}

}  // namespace q::test
