/*
 * Turns UTF-8 text into textured quads and measures it, using SDL_ttf for the glyphs. Load reads a
 * font file once, and Sized opens it at each pixel size asked for, keeping advances, glyph images
 * and atlas pages per size. Layout walks the text with the advances of the nominal size but takes
 * pictures from the size that matches the screen scale, rendering missing glyphs through Image and
 * Place. TextWidth moves its pen by the same rules, so measured and drawn text agree. DropAtlases
 * discards the textures and lets later layouts rebuild them.
 */
#include "platform/common/FontCache.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "platform/common/Utf8.h"

namespace q {
namespace {
constexpr int kProbeSize = 16;
constexpr int kMaxPixelSize = 1024;
constexpr int kPad = 1;  // transparent border around each atlas glyph so linear filtering does not bleed

// 100 gives 128 and 256 stays 256; anything up to 1 gives 1.
int NextPow2(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Control characters and DEL take no room. A space counts as drawable: it has an advance but no
// ink.
bool Drawable(char32_t cp) { return cp >= 0x20 && cp != 0x7F; }
}  // namespace

FontCache::FontCache(SDL_Renderer* renderer) : renderer_(renderer) {
    if (TTF_Init() != 0) Debug::LogError(std::string("font: SDL_ttf failed to start: ") + TTF_GetError());
}

// Fonts close before their bytes are freed and before TTF_Quit, since an open font still reads
// from both. The renderer must still be alive for the textures.
FontCache::~FontCache() {
    for (auto& face : faces_)
        for (auto& [size, sf] : face.sizes) {
            for (auto& p : sf->pages)
                if (p.texture) SDL_DestroyTexture(p.texture);
            if (sf->font) TTF_CloseFont(sf->font);
        }
    faces_.clear();
    TTF_Quit();
}

// The id is an index into faces_, which nothing here shrinks, so ids stay valid. A path loaded
// before returns its old id; a failed one adds nothing and is tried afresh next time.
FontId FontCache::Load(const std::string& path) {
    for (size_t i = 0; i < faces_.size(); ++i)
        if (faces_[i].path == path) return static_cast<FontId>(i);
    Face face;
    face.path = path;
    size_t n = 0;
    void* data = SDL_LoadFile(path.c_str(), &n);
    if (!data) {
        Debug::LogError("font: cannot read " + path + ": " + SDL_GetError());
        return -1;
    }
    face.bytes = std::make_unique<char[]>(n);
    face.size = n;
    std::copy_n(static_cast<const char*>(data), n, face.bytes.get());
    SDL_free(data);
    // Opening at a small size proves the file is a usable font before it gets an id; the opened
    // font is kept as the 16 px entry.
    TTF_Font* probe = Open(face, kProbeSize);
    if (!probe) {
        Debug::LogError("font: cannot open " + path + ": " + TTF_GetError());
        return -1;
    }
    auto sf = std::make_unique<SizedFont>();
    sf->font = probe;
    sf->pixelSize = kProbeSize;
    face.sizes.emplace(kProbeSize, std::move(sf));
    faces_.push_back(std::move(face));
    return static_cast<FontId>(faces_.size() - 1);
}

TTF_Font* FontCache::Open(const Face& face, int pixelSize) {
    // From the bytes read once: a scene's new sizes open without touching the disk.
    SDL_RWops* rw = SDL_RWFromConstMem(face.bytes.get(), static_cast<int>(face.size));
    // The 1 makes SDL_ttf close the stream together with the font.
    return rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
}

// Null for a bad id, a size below 1 or a font that failed to open. Sizes above 1024 become 1024,
// so callers must read pixelSize from the result. The pointer survives later insertions because
// each SizedFont has its own allocation.
FontCache::SizedFont* FontCache::Sized(FontId font, int pixelSize) {
    if (font < 0 || static_cast<size_t>(font) >= faces_.size() || pixelSize <= 0) return nullptr;
    pixelSize = std::min(pixelSize, kMaxPixelSize);
    Face& face = faces_[static_cast<size_t>(font)];
    auto it = face.sizes.find(pixelSize);
    if (it != face.sizes.end()) return it->second->font ? it->second.get() : nullptr;
    auto sf = std::make_unique<SizedFont>();
    sf->pixelSize = pixelSize;
    sf->font = Open(face, pixelSize);
    if (!sf->font) Debug::LogError("font: cannot open " + face.path + " at " + std::to_string(pixelSize) + " px");
    SizedFont* raw = sf->font ? sf.get() : nullptr;
    face.sizes.emplace(pixelSize, std::move(sf));  // a failure is remembered, not retried every frame
    return raw;
}

int FontCache::Advance(SizedFont& sf, char32_t cp) {
    if (!Drawable(cp)) return 0;
    auto it = sf.advances.find(cp);
    if (it != sf.advances.end()) return it->second;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(sf.font, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) advance = 0;
    sf.advances.emplace(cp, advance);
    return advance;
}

float FontCache::TextWidth(FontId font, int pixelSize, std::string_view utf8) {
    SizedFont* sf = Sized(font, pixelSize);
    if (!sf) return 0;
    int pen = 0;
    char32_t prev = 0;
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = NextCodePoint(utf8, i);
        // Kerning needs two drawable neighbours; a control character between them breaks the pair,
        // as in Layout.
        if (prev && Drawable(cp)) pen += TTF_GetFontKerningSizeGlyphs32(sf->font, prev, cp);
        pen += Advance(*sf, cp);
        prev = Drawable(cp) ? cp : 0;
    }
    return static_cast<float>(pen);
}

FontMetrics FontCache::Metrics(FontId font, int pixelSize) {
    SizedFont* sf = Sized(font, pixelSize);
    if (!sf) return {};
    FontMetrics m;
    m.ascent = static_cast<float>(TTF_FontAscent(sf->font));
    // SDL_ttf gives the descent as a negative number, so -4 becomes 4.
    m.descent = static_cast<float>(-TTF_FontDescent(sf->font));
    m.lineHeight = static_cast<float>(TTF_FontLineSkip(sf->font));
    return m;
}

// Packs glyphs left to right on shelves, each as high as its tallest glyph, and tries just the
// newest page. The x and y returned point inside the padding, at the ink itself.
bool FontCache::Place(SizedFont& sf, int w, int h, int& page, int& x, int& y) {
    int needW = w + 2 * kPad, needH = h + 2 * kPad;
    if (!sf.pages.empty()) {
        Page& p = sf.pages.back();
        if (p.shelfX + needW > p.size) {  // next shelf
            p.shelfY += p.shelfH;
            p.shelfX = 0;
            p.shelfH = 0;
        }
        if (p.shelfX + needW <= p.size && p.shelfY + needH <= p.size) {
            page = static_cast<int>(sf.pages.size() - 1);
            x = p.shelfX + kPad;
            y = p.shelfY + kPad;
            p.shelfX += needW;
            p.shelfH = std::max(p.shelfH, needH);
            return true;
        }
    }
    // A new page: room for a few dozen glyphs of this size, more for a glyph that is larger still.
    int size = std::clamp(NextPow2(sf.pixelSize * 5), 256, 2048);
    // The glyph is now sure to fit an empty page, so the call to itself below ends after one step.
    size = std::max(size, NextPow2(std::max(needW, needH)));
    Page p;
    p.size = size;
    p.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, size, size);
    if (!p.texture) {
        Debug::LogError(std::string("font: cannot make a glyph atlas: ") + SDL_GetError());
        return false;
    }
    // A new texture's contents are undefined; without clearing, the padding could show stray
    // pixels at glyph edges.
    std::vector<uint32_t> clear(static_cast<size_t>(size) * static_cast<size_t>(size), 0);
    SDL_UpdateTexture(p.texture, nullptr, clear.data(), size * 4);
    SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeLinear);
    sf.pages.push_back(p);
    return Place(sf, w, h, page, x, y);
}

// Renders a glyph on first use and stores the result even when it has no ink or found no place, so
// it is not rendered again for every layout.
const FontCache::GlyphImage& FontCache::Image(SizedFont& sf, char32_t cp) {
    auto it = sf.images.find(cp);
    if (it != sf.images.end()) return it->second;
    GlyphImage img;
    SDL_Surface* rendered =
        Drawable(cp) ? TTF_RenderGlyph32_Blended(sf.font, cp, SDL_Color{255, 255, 255, 255}) : nullptr;
    SDL_Surface* s = rendered;
    // The scan below reads 32-bit pixels with alpha in the top byte, which holds for this format
    // alone.
    if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        s = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(rendered);
    }
    if (s && SDL_LockSurface(s) == 0) {
        // The ink box of the rendered glyph; the pen sits at (xstart, ystart) in SDL_ttf's surface.
        int l = s->w, r = -1, t = s->h, b = -1;
        for (int yy = 0; yy < s->h; ++yy) {
            auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + yy * s->pitch);
            for (int xx = 0; xx < s->w; ++xx)
                if (row[xx] >> 24) {
                    l = std::min(l, xx);
                    r = std::max(r, xx);
                    t = std::min(t, yy);
                    b = std::max(b, yy);
                }
        }
        if (r >= l && b >= t) {
            int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
            TTF_GlyphMetrics32(sf.font, cp, &minx, &maxx, &miny, &maxy, &adv);
            // A glyph reaching left of the pen (minx -2) has its pen at column 2 of the surface;
            // with minx 3 it is at column 0.
            int xstart = std::max(0, -minx);
            int ystart = std::max(TTF_FontAscent(sf.font), maxy);
            int w = r - l + 1, h = b - t + 1;
            if (Place(sf, w, h, img.page, img.x, img.y)) {
                SDL_Rect dst{img.x, img.y, w, h};
                const uint8_t* src = static_cast<const uint8_t*>(s->pixels) + t * s->pitch + l * 4;
                // The source pointer starts at the ink's corner but keeps the full surface's
                // pitch, so each row steps correctly.
                SDL_UpdateTexture(sf.pages[static_cast<size_t>(img.page)].texture, &dst, src, s->pitch);
                img.w = w;
                img.h = h;
                img.left = l - xstart;
                // Height of the ink's top edge above the baseline: a baseline at row 30 and ink
                // from row 8 give 22.
                img.top = ystart - t;
            }
        }
        SDL_UnlockSurface(s);
    }
    if (s) SDL_FreeSurface(s);
    return sf.images.emplace(cp, img).first->second;
}

// Positions are in units of pixelSize with y up from the baseline. At size 20 and scale 1.5,
// glyphs are rendered at 30 px and k is 1.5, so ink 15 pixels wide becomes 10 units. The pen uses
// the nominal size's advances, so line widths do not change with the scale.
void FontCache::Layout(FontId font, int pixelSize, float rasterScale, std::string_view utf8,
                       std::vector<PlacedGlyph>& out) {
    out.clear();
    SizedFont* metric = Sized(font, pixelSize);
    if (!metric) return;
    int rasterSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(metric->pixelSize) * rasterScale)));
    SizedFont* raster = rasterSize == metric->pixelSize ? metric : Sized(font, rasterSize);
    // A slightly blurred glyph from the nominal size beats no text.
    if (!raster) raster = metric;
    // Taken from the sizes really opened: 800 at scale 2 asks for 1600, gets 1024, and k is 1.28,
    // not 2.
    float k = static_cast<float>(raster->pixelSize) / static_cast<float>(metric->pixelSize);
    int pen = 0;
    char32_t prev = 0;
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = NextCodePoint(utf8, i);
        if (!Drawable(cp)) {
            prev = 0;
            continue;
        }
        if (prev) pen += TTF_GetFontKerningSizeGlyphs32(metric->font, prev, cp);
        const GlyphImage& img = Image(*raster, cp);
        if (img.page >= 0) {
            const Page& p = raster->pages[static_cast<size_t>(img.page)];
            PlacedGlyph g;
            // The quad borrows the atlas texture, so it must not be drawn after DropAtlases.
            g.page = p.texture;
            g.x0 = static_cast<float>(pen) + static_cast<float>(img.left) / k;
            g.x1 = g.x0 + static_cast<float>(img.w) / k;
            g.y1 = static_cast<float>(img.top) / k;
            g.y0 = g.y1 - static_cast<float>(img.h) / k;
            float inv = 1.f / static_cast<float>(p.size);
            g.u0 = static_cast<float>(img.x) * inv;
            g.u1 = static_cast<float>(img.x + img.w) * inv;
            g.v0 = static_cast<float>(img.y) * inv;
            g.v1 = static_cast<float>(img.y + img.h) * inv;
            out.push_back(g);
        }
        pen += Advance(*metric, cp);
        prev = cp;
    }
}

// Images hold page indices, so they must go together with the pages. Open fonts and advances stay,
// so measuring is unaffected and the next Layout renders its glyphs anew.
void FontCache::DropAtlases() {
    for (auto& face : faces_)
        for (auto& [size, sf] : face.sizes) {
            for (auto& p : sf->pages)
                if (p.texture) SDL_DestroyTexture(p.texture);
            sf->pages.clear();
            sf->images.clear();
        }
}

}  // namespace q
