// The software drawing paths of the canvas renderer against SDL's own textured triangles: pre-scaled
// textures, cached stretches, solid fills, turned and mirrored sprites and copied glyphs must look like the
// triangles they stand in for; opaque pictures blend only while faded; the loader thread delivers, frees
// what no frame draws and brings it back.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>

#include "engine/Log.h"
#include "platform/common/CanvasRenderer.h"
#include "tests/platform/PlatformTestSupport.h"

namespace q {
namespace {
namespace fs = std::filesystem;

// A CanvasRenderer drawing into a plain surface of `w` x `h` pixels.
struct Target {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<CanvasRenderer> canvas;
    Target(int w, int h) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        sdl = SDL_CreateSoftwareRenderer(surface);
        canvas = std::make_unique<CanvasRenderer>(sdl);
    }
    ~Target() {
        canvas.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    test::Rgb At(int x, int y) const {  // surface pixels, y down
        SDL_RenderFlush(sdl);
        const auto* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + 4 * x;
        return {p[0], p[1], p[2]};
    }
};

// Quad with corners `pos` (canvas, y up) around the whole texture, in the order the UI makes them.
void AddTurned(DrawList& list, TextureId tex, Vector2 centre, Vector2 half, float degrees, Vector2 scale,
               Color32 c = {255, 255, 255, 255}) {
    Affine2 m = Affine2::TRS(centre, degrees, scale);
    Vector2 pos[4] = {m.Apply({-half.x, -half.y}), m.Apply({-half.x, half.y}), m.Apply({half.x, half.y}),
                      m.Apply({half.x, -half.y})};
    Vector2 uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    list.AddQuad(tex, pos, uv, c, nullptr);
}

bool Near(test::Rgb a, test::Rgb b, int tol = 40) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

class CanvasRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetEcho(false);
        dir = fs::temp_directory_path() / ("quintaro-canvas-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // Red top half, blue bottom half: shows which way up a sprite is drawn.
        png = (dir / "two.png").string();
        ASSERT_TRUE(test::WriteTwoColourPNG(png, 64, 64, {255, 0, 0, 255}, {0, 0, 255, 255}));
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    std::string png;
};

TEST_F(CanvasRendererTest, BlitPathsMatchTheTriangles) {
    struct Case {
        const char* what;
        float degrees;
        Vector2 scale;
        float targetScale;
    };
    const Case cases[] = {
        {"upright, pre-scaled to the target", 0, {1, 1}, 0.5f},
        {"stretched (cached after one frame)", 0, {2.5f, 1.5f}, 0.5f},
        // SDL's own path takes an axis-aligned quad for a plain copy and drops a quarter turn, so the
        // reference turns a degree more (the exact quarter is checked below).
        {"turned about a quarter", 91, {1, 1}, 0.5f},
        {"about upside down", 179, {1, 1}, 1},
        {"turned 30 degrees", 30, {1.5f, 1.5f}, 1},
        {"mirrored", 0, {-1, 1}, 1},
        {"mirrored and turned", 60, {1, -1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Target tri(960, 540), blit(960, 540);
        blit.canvas->SetSplitLargeTriangles(true);
        blit.canvas->SetTextureScale(c.targetScale);
        DrawList list;
        list.clearColor = Color::Black();
        AddTurned(list, tri.canvas->LoadTexture(png), {960, 540}, {200, 200}, c.degrees, c.scale);
        DrawList list2 = list;
        list2.cmds[0].texture = blit.canvas->LoadTexture(png);
        // Three frames: the first stretches on the fly, the next ones from the cached copy.
        for (int frame = 0; frame < 3; ++frame) {
            tri.canvas->Draw(list, 0.5f);
            blit.canvas->Draw(list2, 0.5f);
            int differing = 0, probes = 0;
            for (int y = 20; y < 540; y += 23)
                for (int x = 20; x < 960; x += 23) {
                    ++probes;
                    // Edges of the sprite may fall a pixel apart; the inside must agree.
                    bool edge = false;
                    for (int d : {-3, 3})
                        edge = edge || !Near(tri.At(x, y), tri.At(std::clamp(x + d, 0, 959), y), 0) ||
                               !Near(tri.At(x, y), tri.At(x, std::clamp(y + d, 0, 539)), 0);
                    if (!edge && !Near(tri.At(x, y), blit.At(x, y))) ++differing;
                }
            EXPECT_EQ(differing, 0) << "frame " << frame << " of " << probes << " probes";
        }
    }
}

// The pieces of a framed panel or a button, side by side at fractional places with each drawn within a pixel
// of its source size (the copy without stretching): they meet with no gap and no missing column.
TEST_F(CanvasRendererTest, PiecesDrawnAtFractionalPlacesMeetWithoutASeam) {
    for (float start : {100.3f, 100.5f, 100.7f}) {
        for (float width : {7.6f, 8.45f, 8.5f}) {
            SCOPED_TRACE(std::to_string(start) + " + " + std::to_string(width));
            Target t(400, 100);
            t.canvas->SetSplitLargeTriangles(true);
            DrawList list;
            list.clearColor = Color::Black();
            const TextureId tex = t.canvas->LoadTexture(png);
            float x = start;
            for (int i = 0; i < 8; ++i) {  // eight columns of 8 texels across the red half
                const float u0 = i / 8.f, u1 = (i + 1) / 8.f;
                Vector2 pos[4] = {{x, 1030}, {x, 1060}, {x + width, 1060}, {x + width, 1030}};
                Vector2 uv[4] = {{u0, 0.4f}, {u0, 0.1f}, {u1, 0.1f}, {u1, 0.4f}};
                list.AddQuad(tex, pos, uv, {255, 255, 255, 255}, nullptr);
                x += width;
            }
            t.canvas->Draw(list, 1);
            int gaps = 0;
            for (int px = static_cast<int>(std::ceil(start)) + 1; px < static_cast<int>(x) - 1; ++px)
                gaps += !Near(t.At(px, 35), {255, 0, 0}, 8);
            EXPECT_EQ(gaps, 0);
        }
    }
}

TEST_F(CanvasRendererTest, AQuarterTurnPutsTheTopOnTheLeft) {
    Target t(960, 540);
    t.canvas->SetSplitLargeTriangles(true);
    DrawList list;
    list.clearColor = Color::Black();
    AddTurned(list, t.canvas->LoadTexture(png), {960, 540}, {200, 200}, 90, {1, 1});
    t.canvas->Draw(list, 0.5f);
    EXPECT_EQ(t.At(430, 270), (test::Rgb{255, 0, 0}));
    EXPECT_EQ(t.At(530, 270), (test::Rgb{0, 0, 255}));
}

TEST_F(CanvasRendererTest, OpaquePicturesBlendOnlyWhileFadedAndSolidStretchesFill) {
    // A picture without alpha (as the JPEG backgrounds are), green.
    std::string rgb = (dir / "rgb.png").string();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 24, SDL_PIXELFORMAT_RGB24);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 200, 0));
    ASSERT_EQ(IMG_SavePNG(s, rgb.c_str()), 0);
    SDL_FreeSurface(s);

    Target t(960, 540);
    t.canvas->SetSplitLargeTriangles(true);
    TextureId tex = t.canvas->LoadTexture(rgb);
    DrawList list;
    list.clearColor = Color::White();
    test::AddRect(list, tex, {0, 0, 960, 1080}, {255, 255, 255, 255});    // left half: opaque
    test::AddRect(list, tex, {960, 0, 960, 1080}, {255, 255, 255, 128});  // right half: faded over white
    for (int frame = 0; frame < 3; ++frame) {  // the stretch is cached, then (one colour) filled
        SCOPED_TRACE(frame);
        t.canvas->Draw(list, 0.5f);
        EXPECT_TRUE(Near(t.At(200, 270), {0, 200, 0}, 2));
        EXPECT_TRUE(Near(t.At(700, 270), {127, 227, 127}, 3));
    }
}

TEST_F(CanvasRendererTest, GlyphCopiesMatchGlyphTriangles) {
    std::string font = test::LatinFont();
    if (font.empty()) GTEST_SKIP() << "no Latin font";
    Target tri(960, 540), blit(960, 540);
    blit.canvas->SetSplitLargeTriangles(true);
    FontId f = tri.canvas->fonts().Load(font);
    ASSERT_EQ(blit.canvas->fonts().Load(font), f);
    DrawList list;
    list.clearColor = Color::Black();
    list.AddText(f, 96, "Quintaro 1234", Affine2::TRS({200, 500}, 0, {1, 1}), {255, 220, 0, 255}, nullptr);
    list.AddText(f, 64, "second colour", Affine2::TRS({200, 300}, 0, {1, 1}), {0, 200, 255, 255}, nullptr);
    tri.canvas->Draw(list, 0.5f);
    blit.canvas->Draw(list, 0.5f);
    // Both rasterise the same glyph images; the triangles sample them without filtering, so compare how
    // much is lit and where, and that each line keeps its own colour.
    struct Ink {
        long sum = 0;
        int x0 = 9999, y0 = 9999, x1 = -1, y1 = -1;
    };
    auto ink = [](const Target& t, int fromY, int toY) {
        Ink k;
        for (int y = fromY; y < toY; ++y)
            for (int x = 0; x < 960; ++x) {
                test::Rgb p = t.At(x, y);
                int v = p.r + p.g + p.b;
                if (v < 200) continue;
                k.sum += v;
                k.x0 = std::min(k.x0, x), k.x1 = std::max(k.x1, x), k.y0 = std::min(k.y0, y), k.y1 = std::max(k.y1, y);
            }
        return k;
    };
    for (auto [from, to] : {std::pair{200, 320}, {330, 420}}) {
        SCOPED_TRACE(from);
        Ink a = ink(tri, from, to), b = ink(blit, from, to);
        ASSERT_GT(a.sum, 0);
        EXPECT_NEAR(static_cast<double>(b.sum) / static_cast<double>(a.sum), 1.0, 0.25);
        EXPECT_NEAR(a.x0, b.x0, 2);
        EXPECT_NEAR(a.x1, b.x1, 2);
        EXPECT_NEAR(a.y0, b.y0, 2);
        EXPECT_NEAR(a.y1, b.y1, 2);
    }
    // The upper line is yellow, the lower one cyan, in both.
    for (const Target* t : {&tri, &blit}) {
        long r = 0, bl = 0;
        for (int y = 200; y < 320; ++y)
            for (int x = 0; x < 960; ++x) r += t->At(x, y).r, bl += t->At(x, y).b;
        EXPECT_GT(r, 4 * bl);
        r = bl = 0;
        for (int y = 330; y < 420; ++y)
            for (int x = 0; x < 960; ++x) r += t->At(x, y).r, bl += t->At(x, y).b;
        EXPECT_GT(bl, 4 * r);
    }
}

TEST_F(CanvasRendererTest, LoaderThreadDeliversFreesUndrawnTexturesAndBringsThemBack) {
    Target t(960, 540);
    ASSERT_TRUE(t.canvas->UseLoaderThread(nullptr));
    TextureId tex = t.canvas->LoadTexture(png);
    ASSERT_NE(tex, kNoTexture);
    EXPECT_EQ(t.canvas->LoadTexture((dir / "missing.png").string()) != kNoTexture, true)
        << "with the loader a missing file is found out later";
    DrawList with, without;
    with.clearColor = without.clearColor = Color::Black();
    test::AddRect(with, tex, {0, 0, 1920, 1080}, {255, 255, 255, 255});
    t.canvas->Draw(with, 0.5f);  // the first frame waits for its pictures
    EXPECT_EQ(t.At(480, 100), (test::Rgb{255, 0, 0}));
    EXPECT_EQ(t.canvas->LoadedTextures(), 1u);

    for (int i = 0; i < 200; ++i) t.canvas->Draw(without, 0.5f);
    EXPECT_EQ(t.canvas->LoadedTextures(), 0u) << "a picture no frame drew for a while is freed";
    int w = 0, h = 0;
    t.canvas->TextureSize(tex, w, h);
    EXPECT_EQ(w, 64) << "the size is known while the pixels are freed";

    // Drawn again: asked for once more and shown once it has arrived.
    bool shown = false;
    for (int i = 0; i < 400 && !shown; ++i) {
        t.canvas->Draw(with, 0.5f);
        shown = t.At(480, 100) == test::Rgb{255, 0, 0};
        if (!shown) SDL_Delay(5);
    }
    EXPECT_TRUE(shown);
    // Unloaded while a load is on its way: nothing is left behind.
    t.canvas->UnloadTexture(tex);
    t.canvas->SetTextureScale(0.75f);
    for (int i = 0; i < 10; ++i) t.canvas->Draw(without, 0.5f);
    EXPECT_EQ(t.canvas->LoadedTextures(), 0u);
    EXPECT_TRUE(Debug::Contains("missing.png")) << "the failed read was reported";
}

TEST_F(CanvasRendererTest, LayerCacheDrawsWhatAFullRedrawDraws) {
    // The same frames through a renderer that keeps the unchanged bottom of the frame and one that draws it
    // all: a scene under a dimmed popup, a sprite moving on top, then the popup itself changing.
    Target cached(480, 270), full(480, 270);
    cached.canvas->SetLayerCache(true);
    std::string greenPng = (dir / "green.png").string();
    ASSERT_TRUE(test::WriteTwoColourPNG(greenPng, 32, 32, {0, 255, 0, 255}, {255, 255, 0, 255}));
    struct Pictures {
        TextureId two, green;
    };
    Pictures a{cached.canvas->LoadTexture(png), cached.canvas->LoadTexture(greenPng)},
        b{full.canvas->LoadTexture(png), full.canvas->LoadTexture(greenPng)};
    auto frame = [](Pictures p, int step) {
        DrawList l;
        l.clearColor = Color{0.1f, 0.2f, 0.3f, 1};
        test::AddRect(l, p.two, {0, 0, 1920, 1080}, {255, 255, 255, 255});
        test::AddRect(l, kNoTexture, {200, 200, 600, 300}, {0, 255, 0, 255});
        test::AddRect(l, p.green, {900, 100, 300, 500}, {255, 255, 255, 128});
        test::AddRect(l, kNoTexture, {0, 0, 1920, 1080}, {0, 0, 0, 140});  // the dimmed backdrop
        test::AddRect(l, p.two, {500, 350, 900, 500}, {255, 255, 255, 255});
        const Uint8 panel = step < 6 ? 200 : static_cast<Uint8>(200 - 10 * step);
        test::AddRect(l, kNoTexture, {600, 400, 700, 400}, {panel, 180, 40, 200});
        test::AddRect(l, p.green, {300.f + 90.f * static_cast<float>(step), 400, 200, 200}, {255, 255, 255, 255});
        return l;
    };
    size_t mostCached = 0;
    for (int step = 0; step < 10; ++step) {
        cached.canvas->Draw(frame(a, step), 0.25f);
        full.canvas->Draw(frame(b, step), 0.25f);
        mostCached = std::max(mostCached, cached.canvas->CachedCommands());
        int differing = 0;
        for (int y = 0; y < 270; y += 3)
            for (int x = 0; x < 480; x += 3) differing += cached.At(x, y) != full.At(x, y);
        EXPECT_EQ(differing, 0) << "frame " << step;
    }
    EXPECT_EQ(mostCached, 6u) << "everything under the moving sprite was drawn from the cache";
    EXPECT_EQ(cached.canvas->CachedCommands(), 5u) << "the changing panel left the cache";
}

TEST_F(CanvasRendererTest, SceneChangeKeepsWhatTheNewSceneUsesAndFreesTheRest) {
    Target t(960, 540);
    ASSERT_TRUE(t.canvas->UseLoaderThread(nullptr));
    auto picture = [&](const char* name, SDL_Color c) {
        std::string path = (dir / name).string();
        EXPECT_TRUE(test::WriteTwoColourPNG(path, 32, 32, c, c));
        return t.canvas->LoadTexture(path);
    };
    TextureId shared = t.canvas->LoadTexture(png), old = picture("old.png", {0, 255, 0, 255}),
              popup = picture("popup.png", {0, 255, 255, 255});
    DrawList before, after;
    before.clearColor = after.clearColor = Color::Black();
    test::AddRect(before, shared, {0, 0, 960, 1080}, {255, 255, 255, 255});
    test::AddRect(before, old, {960, 0, 960, 1080}, {255, 255, 255, 255});
    test::AddRect(before, popup, {0, 0, 10, 10}, {255, 255, 255, 255});
    t.canvas->Draw(before, 0.5f);
    ASSERT_EQ(t.canvas->LoadedTextures(), 3u);

    // The new scene draws `shared` and `next` now and has `popup` hidden.
    TextureId next = picture("next.png", {0, 0, 255, 255});
    test::AddRect(after, shared, {0, 0, 960, 1080}, {255, 255, 255, 255});
    test::AddRect(after, next, {960, 0, 960, 1080}, {255, 255, 255, 255});
    t.canvas->SceneChanged({shared, next, popup});
    t.canvas->Draw(after, 0.5f);  // waits a little for `next`; may need a few frames on a busy machine
    for (int i = 0; i < 100 && t.At(720, 100) != test::Rgb{0, 0, 255}; ++i) {
        SDL_Delay(5);
        t.canvas->Draw(after, 0.5f);
    }
    EXPECT_EQ(t.At(720, 100), (test::Rgb{0, 0, 255}));
    EXPECT_EQ(t.At(100, 100), (test::Rgb{255, 0, 0})) << "the shared picture stays drawn, never missing a frame";
    EXPECT_EQ(t.canvas->LoadedTextures(), 3u) << "only the old scene's own picture is freed";
    for (int i = 0; i < 200; ++i) t.canvas->Draw(after, 0.5f);
    EXPECT_EQ(t.canvas->LoadedTextures(), 3u) << "the hidden popup's picture stays however long it goes undrawn";

    // The next scene uses the freed picture without drawing it yet: it is decoded ahead, the rest goes.
    t.canvas->SceneChanged({shared, old});
    DrawList home;
    home.clearColor = Color::Black();
    test::AddRect(home, shared, {0, 0, 1920, 1080}, {255, 255, 255, 255});
    t.canvas->Draw(home, 0.5f);
    EXPECT_LE(t.canvas->LoadedTextures(), 2u);
    for (int i = 0; i < 100 && t.canvas->LoadedTextures() < 2; ++i) {
        SDL_Delay(5);
        t.canvas->Draw(home, 0.5f);
    }
    EXPECT_EQ(t.canvas->LoadedTextures(), 2u) << "`old` came back before any frame drew it";
}

// Without a loader thread the game's pictures decode ahead, one a call, before anything draws them: loading
// one later finds it in, an unreadable one still fails to load, and a picture loaded already is not named
// again.
TEST_F(CanvasRendererTest, WithoutALoaderPicturesDecodeAheadOneACall) {
    Target t(960, 540);
    const std::string other = (dir / "other.png").string(), missing = (dir / "missing.png").string();
    ASSERT_TRUE(test::WriteTwoColourPNG(other, 16, 16, {0, 255, 0, 255}, {0, 255, 0, 255}));
    const TextureId first = t.canvas->LoadTexture(png);
    ASSERT_NE(first, kNoTexture);
    t.canvas->DecodeAhead({png, other, missing});
    EXPECT_EQ(t.canvas->LoadedTextures(), 1u);
    EXPECT_TRUE(t.canvas->DecodeOneAhead());
    EXPECT_EQ(t.canvas->LoadedTextures(), 2u);
    EXPECT_TRUE(t.canvas->DecodeOneAhead()) << "the unreadable one is tried too";
    EXPECT_FALSE(t.canvas->DecodeOneAhead());
    const TextureId again = t.canvas->LoadTexture(other);
    EXPECT_NE(again, kNoTexture);
    EXPECT_EQ(t.canvas->LoadedTextures(), 2u) << "found in, not decoded again";
    int w = 0, h = 0;
    t.canvas->TextureSize(again, w, h);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(t.canvas->LoadTexture(missing), kNoTexture);
    EXPECT_EQ(t.canvas->LoadTexture(png), first);

    // The window changed size: what is held stays and decodes again at the new scale, one a call.
    t.canvas->SetTextureScale(0.5f);
    EXPECT_EQ(t.canvas->LoadedTextures(), 2u);
    EXPECT_TRUE(t.canvas->DecodeOneAhead());
    EXPECT_TRUE(t.canvas->DecodeOneAhead());
    EXPECT_FALSE(t.canvas->DecodeOneAhead());
    EXPECT_EQ(t.canvas->LoadedTextures(), 2u);
    t.canvas->TextureSize(again, w, h);
    EXPECT_EQ(w, 16) << "the file's size, whatever size it is kept at";
}

// A decoder standing in for the browser's: it finishes what the test says, with a plain texture of its own.
struct FakeDecoder : PictureDecoder {
    std::map<std::string, State> states;
    std::vector<std::string> started, taken, decodedHere;
    void Start(const std::string& path, float) override {
        if (states.count(path)) return;
        started.push_back(path);
        states[path] = State::Decoding;
    }
    State StateOf(const std::string& path, float) override {
        auto it = states.find(path);
        return it == states.end() ? State::NotAsked : it->second;
    }
    SDL_Texture* Take(const std::string& path, float, SDL_Renderer* renderer, int& w, int& h, bool& opaque) override {
        taken.push_back(path);
        states.erase(path);
        w = 40;
        h = 20;
        opaque = true;
        return SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 4, 2);
    }
    void DecodedHere(const std::string& path) override { decodedHere.push_back(path); }
};

// With a decoder of the platform's own, pictures named ahead go to it; what it finishes becomes a texture
// without the store decoding anything, and a scene loading it then finds it in; what the decoder fails on the
// store decodes itself (and tells the decoder).
TEST_F(CanvasRendererTest, APlatformDecoderDecodesAheadAndTheStoreTakesWhatItFinishes) {
    Target t(960, 540);
    FakeDecoder decoder;
    t.canvas->SetPictureDecoder(&decoder);
    std::vector<std::string> paths;
    for (int i = 0; i < 5; ++i) paths.push_back((dir / ("p" + std::to_string(i) + ".png")).string());
    ASSERT_TRUE(test::WriteTwoColourPNG(paths[4], 16, 16, {0, 255, 0, 255}, {0, 255, 0, 255}));
    t.canvas->DecodeAhead(paths);
    EXPECT_EQ(decoder.started, paths);
    EXPECT_TRUE(t.canvas->DecodingAhead());
    EXPECT_FALSE(t.canvas->DecodeOneAhead()) << "nothing finished yet: nothing to do";

    for (int i = 0; i < 4; ++i) decoder.states[paths[i]] = PictureDecoder::State::Ready;
    decoder.states[paths[4]] = PictureDecoder::State::Failed;
    EXPECT_TRUE(t.canvas->DecodeOneAhead());
    EXPECT_EQ(decoder.taken.size(), 4u) << "quick uploads: every finished picture in one call";
    EXPECT_EQ(t.canvas->LoadedTextures(), 4u);
    const TextureId ready = t.canvas->LoadTexture(paths[3]);
    int w = 0, h = 0;
    t.canvas->TextureSize(ready, w, h);
    EXPECT_EQ(w, 40) << "the loaded one was the decoder's, with the file's size";
    EXPECT_EQ(decoder.taken.size(), 4u) << "found in, not taken again";
    EXPECT_FALSE(t.canvas->DecodingAhead()) << "a failed one is not waited for";
    EXPECT_TRUE(decoder.decodedHere.empty());
    EXPECT_TRUE(t.canvas->DecodeOneAhead()) << "the failed one is decoded by the store";
    EXPECT_EQ(decoder.decodedHere, std::vector<std::string>{paths[4]}) << "and the decoder is told";
    EXPECT_EQ(t.canvas->LoadedTextures(), 5u);
    t.canvas->TextureSize(t.canvas->LoadTexture(paths[4]), w, h);
    EXPECT_EQ(w, 16);
    EXPECT_FALSE(t.canvas->DecodeOneAhead());

    // A new scale sends what is held back to the decoder; the old textures draw until the new ones are in.
    decoder.states.clear();
    decoder.started.clear();
    t.canvas->SetTextureScale(0.5f);
    EXPECT_EQ(decoder.started.size(), 5u);
    EXPECT_EQ(t.canvas->LoadedTextures(), 5u);
    EXPECT_TRUE(t.canvas->DecodingAhead());
    t.canvas->SetPictureDecoder(nullptr);
}

}  // namespace
}  // namespace q
