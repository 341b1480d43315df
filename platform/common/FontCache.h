#pragma once
// Fonts through SDL_ttf: each file read once, one TTF_Font per (file, pixel size) opened from those bytes on
// first use, and per (file, size) glyph atlas pages that hold every glyph drawn so far. Layout (advances,
// kerning) always comes from the size the run asked for, so TextWidth and what is drawn agree exactly whatever
// size the glyphs are rasterised at.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/DrawList.h"
#include "engine/Platform.h"

namespace q {

// One glyph of a laid-out run: a box in run space (x right from the line start, y up from the baseline, in
// pixels of the run's size) and where its image sits in an atlas page (uv 0..1).
struct PlacedGlyph {
    SDL_Texture* page = nullptr;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

class FontCache {
public:
    explicit FontCache(SDL_Renderer* renderer);
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The same path gives the same id; -1 (logged) when the file is no usable font.
    FontId Load(const std::string& path);
    float TextWidth(FontId font, int pixelSize, std::string_view utf8);
    FontMetrics Metrics(FontId font, int pixelSize);
    // Lays out one line. Glyph images are rasterised at `rasterScale` times the size (a window scaled above
    // the reference canvas) and uploaded to the atlas on first use. `out` is cleared first.
    void Layout(FontId font, int pixelSize, float rasterScale, std::string_view utf8, std::vector<PlacedGlyph>& out);
    // Drops every atlas page (their textures died with a lost render device); glyphs are drawn again on use.
    void DropAtlases();

private:
    struct GlyphImage {
        int page = -1;  // -1: nothing to draw (a space)
        int x = 0, y = 0, w = 0, h = 0;
        int left = 0, top = 0;  // offset of the image from the pen position, top above the baseline
    };
    struct Page {
        SDL_Texture* texture = nullptr;
        int size = 0;
        int shelfX = 0, shelfY = 0, shelfH = 0;
    };
    struct SizedFont {
        TTF_Font* font = nullptr;
        int pixelSize = 0;
        std::unordered_map<char32_t, int> advances;
        std::unordered_map<char32_t, GlyphImage> images;
        std::vector<Page> pages;
    };
    struct Face {
        std::string path;
        std::unique_ptr<char[]> bytes;  // the file, which the open sizes read from until they close
        size_t size = 0;
        std::unordered_map<int, std::unique_ptr<SizedFont>> sizes;
    };

    static TTF_Font* Open(const Face& face, int pixelSize);
    SizedFont* Sized(FontId font, int pixelSize);
    int Advance(SizedFont& sf, char32_t cp);
    const GlyphImage& Image(SizedFont& sf, char32_t cp);
    bool Place(SizedFont& sf, int w, int h, int& page, int& x, int& y);

    SDL_Renderer* renderer_;
    std::vector<Face> faces_;
    std::vector<char32_t> codePoints_;  // scratch for one run
};

}  // namespace q
