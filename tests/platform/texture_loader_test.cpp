// Decoding pictures at the size they are shown at: a palette atlas scaled straight from its indices looks
// like the same picture scaled from 32 bits; a shrink keeps fine lines even and lets no hidden colour through.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/common/TextureLoader.h"

namespace q {
namespace {

namespace fs = std::filesystem;

// One picture is saved twice, once as palette indices and once as ARGB8888, and both files are
// decoded at the same scale. Any difference beyond the tolerance then comes from how the decoder
// scales the two formats, not from the picture itself.
TEST(DecodePicture, PaletteAtlasScalesLikeItsFullColourCopy) {
    // The process id in the name keeps test processes running side by side out of each other's
    // files.
    const fs::path dir = fs::temp_directory_path() / ("quintaro-loader-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Stripes and a transparent corner, as palette indices and as 32 bits.
    SDL_Surface* indexed = SDL_CreateRGBSurfaceWithFormat(0, 90, 60, 8, SDL_PIXELFORMAT_INDEX8);
    ASSERT_NE(indexed, nullptr);
    const SDL_Color colours[3] = {{230, 40, 20, 255}, {20, 60, 210, 255}, {0, 0, 0, 0}};
    // Entry 2 has alpha 0 and fills the 20 by 20 corner, which is why the decoded atlas must not
    // be reported as opaque.
    SDL_SetPaletteColors(indexed->format->palette, colours, 0, 3);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 90; ++x)
            static_cast<Uint8*>(indexed->pixels)[y * indexed->pitch + x] =
                static_cast<Uint8>(x < 20 && y < 20 ? 2 : (x / 7 + y / 11) % 2);
    SDL_Surface* full = SDL_ConvertSurfaceFormat(indexed, SDL_PIXELFORMAT_ARGB8888, 0);
    ASSERT_NE(full, nullptr);
    const std::string palettePath = (dir / "palette.png").string(), fullPath = (dir / "full.png").string();
    ASSERT_EQ(IMG_SavePNG(indexed, palettePath.c_str()), 0);
    ASSERT_EQ(IMG_SavePNG(full, fullPath.c_str()), 0);
    SDL_FreeSurface(indexed);
    SDL_FreeSurface(full);

    for (float scale : {0.5f, 0.67f, 1.5f}) {
        DecodedPicture a = DecodePicture(palettePath, scale), b = DecodePicture(fullPath, scale);
        ASSERT_NE(a.surface, nullptr) << a.error;
        ASSERT_NE(b.surface, nullptr) << b.error;
        // The expected 90 is the width the picture was saved with, and it stays the same at all
        // three scales.
        EXPECT_EQ(a.w, 90);
        EXPECT_FALSE(a.opaque) << "the palette has a transparent colour";
        ASSERT_EQ(a.surface->w, b.surface->w);
        ASSERT_EQ(a.surface->h, b.surface->h);
        // The comparison reads each pixel as one Uint32 and pairs the channels by bit position, so
        // both surfaces must share this layout.
        ASSERT_EQ(a.surface->format->format, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_EQ(b.surface->format->format, SDL_PIXELFORMAT_ARGB8888);
        int far = 0;
        for (int y = 0; y < a.surface->h; ++y)
            for (int x = 0; x < a.surface->w; ++x) {
                // The row offset is counted in bytes through the pitch, because a surface may pad
                // its rows. Only then is the pointer read as 32-bit pixels.
                auto at = [&](SDL_Surface* s) {
                    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
                };
                Uint32 p = at(a.surface), q = at(b.surface);
                // Each of the four channels is judged alone, so one pixel can add up to 4 to the
                // count.
                for (int shift : {0, 8, 16, 24})
                    far += std::abs(static_cast<int>((p >> shift) & 255) - static_cast<int>((q >> shift) & 255)) > 40;
            }
        // The allowance is one differing channel per 50 pixels. A 45 by 30 result, for example,
        // has 1350 pixels and may hold 27 of them.
        EXPECT_LE(far, a.surface->w * a.surface->h / 50) << "scale " << scale;
        SDL_FreeSurface(a.surface);
        SDL_FreeSurface(b.surface);
    }
    fs::remove_all(dir);
}

// One-pixel lines shrunk to two thirds (a 1280 x 720 window): every output column keeps its share of ink,
// none is left all ink or all paper (the steps of a jagged drawing), and the colour of fully transparent
// pixels never tints their neighbours. Both the palette and the 32-bit paths.
TEST(DecodePicture, AShrinkKeepsFineLinesEvenAndHiddenColourOut) {
    const fs::path dir = fs::temp_directory_path() / ("quintaro-shrink-" + std::to_string(getpid()));
    fs::create_directories(dir);
    SDL_Surface* indexed = SDL_CreateRGBSurfaceWithFormat(0, 300, 30, 8, SDL_PIXELFORMAT_INDEX8);
    ASSERT_NE(indexed, nullptr);
    // Ink and paper in alternate columns above; below, white next to a transparent green.
    const SDL_Color colours[4] = {{20, 20, 20, 255}, {240, 240, 240, 255}, {255, 255, 255, 255}, {0, 255, 0, 0}};
    SDL_SetPaletteColors(indexed->format->palette, colours, 0, 4);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 300; ++x)
            static_cast<Uint8*>(indexed->pixels)[y * indexed->pitch + x] = static_cast<Uint8>(y < 15        ? x % 2
                                                                                              : (x / 3) % 2 ? 3
                                                                                                            : 2);
    SDL_Surface* full = SDL_ConvertSurfaceFormat(indexed, SDL_PIXELFORMAT_ARGB8888, 0);
    ASSERT_NE(full, nullptr);
    const std::string palettePath = (dir / "lines8.png").string(), fullPath = (dir / "lines32.png").string();
    ASSERT_EQ(IMG_SavePNG(indexed, palettePath.c_str()), 0);
    ASSERT_EQ(IMG_SavePNG(full, fullPath.c_str()), 0);
    SDL_FreeSurface(indexed);
    SDL_FreeSurface(full);
    for (const std::string& path : {palettePath, fullPath}) {
        SCOPED_TRACE(path);
        DecodedPicture d = DecodePicture(path, 2.f / 3);
        ASSERT_NE(d.surface, nullptr) << d.error;
        ASSERT_EQ(d.surface->w, 200);
        auto at = [&](int x, int y) {
            return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(d.surface->pixels) +
                                                   y * d.surface->pitch)[x];
        };
        int steps = 0, tinted = 0, opaque = 0;
        for (int x = 1; x + 1 < 200; ++x) {
            const int grey = static_cast<int>(at(x, 5) & 255);  // blue of ARGB: the lines are grey
            steps += grey < 70 || grey > 190;
            opaque += (at(x, 5) >> 24) == 255;
            const Uint32 c = at(x, 15);
            if (((c >> 24) & 255) > 0) tinted += ((c >> 8) & 255) > ((c >> 16) & 255) + 8;  // greener than red
        }
        EXPECT_EQ(steps, 0);
        EXPECT_EQ(opaque, 198) << "opaque lines stay opaque";
        EXPECT_EQ(tinted, 0);
        SDL_FreeSurface(d.surface);
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace q
