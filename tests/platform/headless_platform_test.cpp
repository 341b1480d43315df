// The headless platform: real textures and fonts, software screenshots, recorded sound and URL calls.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/Log.h"
#include "platform/Platforms.h"
#include "tests/platform/PlatformTestSupport.h"

namespace fs = std::filesystem;

namespace q {
namespace {
using test::CanvasPixel;
using test::Rgb;

// Runs the headless platform through drawing, text, PNG saving, sound, URLs, clock and events, and
// checks what it reports back. The fixture gives each test a fresh platform and a scratch folder
// of its own. Picture tests fill a DrawList and hand it to Shoot, which renders and captures it;
// they then read single pixels with CanvasPixel or measure the lit area with Ink. Draw calls and
// CanvasPixel use canvas coordinates with y up, while the raw bytes of a capture start at the top
// row.
constexpr Color32 kWhite{255, 255, 255, 255};

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetEcho(false);
        Debug::ClearCapture();
        // Test name and process id together keep the folder apart from those of tests running at
        // the same time in other processes.
        dir = fs::temp_directory_path() /
              ("quintaro-headless-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "-" + std::to_string(getpid()));
        // Clears what an aborted run with the same process id may have left; a folder that is not
        // there is no error.
        fs::remove_all(dir);
        fs::create_directories(dir);
        platform = CreateHeadlessPlatform();
    }
    void TearDown() override {
        // The platform goes first, so that nothing it loaded is still in use when the folder is
        // deleted.
        platform.reset();
        fs::remove_all(dir);
    }
    // Capture reads back the frame Render has just drawn, so the two stay in this order. The
    // checks are EXPECT because ASSERT needs a function that returns void.
    CapturedImage Shoot(const DrawList& list) {
        platform->Render(list);
        CapturedImage img;
        EXPECT_TRUE(platform->Capture(img));
        EXPECT_EQ(img.width, 1920);
        EXPECT_EQ(img.height, 1080);
        return img;
    }
    // Columns and rows (canvas coordinates) of every pixel brighter than the background.
    static Rect Ink(const CapturedImage& img) {
        // The box starts inside out, so the first bright pixel sets all four sides. An x1 still at
        // -1 afterwards means that nothing was lit.
        int x0 = img.width, x1 = -1, y0 = img.height, y1 = -1;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                if (CanvasPixel(img, x, y).r > 40) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        if (x1 < 0) return {};
        // Both end pixels belong to the ink, hence the + 1: columns 300 to 309 give a width of 10.
        return {float(x0), float(y0), float(x1 - x0 + 1), float(y1 - y0 + 1)};
    }

    fs::path dir;
    std::unique_ptr<HeadlessPlatform> platform;
};

TEST_F(HeadlessTest, QuadsAreDrawnYUpWithTexturesBlendingAndClips) {
    std::string png = (dir / "two.png").string();
    ASSERT_TRUE(test::WriteTwoColourPNG(png, 8, 8, {255, 0, 0, 255}, {0, 0, 255, 255}));
    TextureId tex = platform->LoadTexture(png);
    ASSERT_NE(tex, kNoTexture);
    // This counts as a second loader of the same texture, which is why it is unloaded twice at the
    // end of the test.
    EXPECT_EQ(platform->LoadTexture(png), tex) << "a file is loaded once";
    int w = 0, h = 0;
    platform->TextureSize(tex, w, h);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 8);
    EXPECT_EQ(platform->LoadTexture((dir / "missing.png").string()), kNoTexture);
    EXPECT_TRUE(Debug::Contains("missing.png"));

    DrawList list;
    list.clearColor = Color::Black();
    test::AddRect(list, tex, {100, 100, 400, 400}, kWhite);
    test::AddRect(list, kNoTexture, {0, 980, 100, 100}, {0, 255, 0, 255});  // top left corner of the canvas
    test::AddRect(list, kNoTexture, {600, 100, 100, 100}, kWhite);
    test::AddRect(list, kNoTexture, {600, 100, 100, 100}, {255, 0, 0, 128});  // straight alpha over white
    Rect clip{1200, 200, 100, 50};
    test::AddRect(list, kNoTexture, {1000, 0, 800, 800}, {255, 255, 0, 255}, &clip);
    Rect none{1500, 900, 0, 0};
    // Drawn last and over the whole canvas, so an empty clip mistaken for no clip would turn every
    // sampled pixel white.
    test::AddRect(list, kNoTexture, {0, 0, 1920, 1080}, kWhite, &none);  // an empty clip shows nothing
    CapturedImage img = Shoot(list);

    // The quad spans y 100 to 500 with its middle at 300, so y 450 falls in the image's upper half
    // and y 150 in its lower half.
    EXPECT_EQ(CanvasPixel(img, 300, 450), (Rgb{255, 0, 0})) << "the image's first rows are at the top";
    EXPECT_EQ(CanvasPixel(img, 300, 150), (Rgb{0, 0, 255}));
    EXPECT_EQ((Rgb{img.rgb[0], img.rgb[1], img.rgb[2]}), (Rgb{0, 255, 0})) << "capture rows run top to bottom";
    // Red at alpha 128 over white leaves green and blue at 255 * (1 - 128 / 255) = 127 and red at
    // 255; the 2 allows for rounding.
    Rgb mixed = CanvasPixel(img, 650, 150);
    EXPECT_NEAR(mixed.r, 255, 2);
    EXPECT_NEAR(mixed.g, 127, 2);
    EXPECT_NEAR(mixed.b, 127, 2);
    EXPECT_EQ(CanvasPixel(img, 1250, 225), (Rgb{255, 255, 0}));
    // The clip spans x 1200 to 1300 and y 200 to 250, so the first four points lie about 5 pixels
    // beyond each side, still within the yellow quad. The fifth is the corner of the empty clip.
    for (auto [x, y] : {std::pair{1195, 225}, {1305, 225}, {1250, 195}, {1250, 255}, {1500, 900}})
        EXPECT_EQ(CanvasPixel(img, x, y), (Rgb{0, 0, 0})) << "outside the clip at " << x << "," << y;

    // Unloading drops the texture once every loader has let go; a stale id then draws nothing.
    platform->UnloadTexture(tex);
    platform->UnloadTexture(tex);
    platform->TextureSize(tex, w, h);
    // w still held 8 from the earlier call, so a zero shows that a stale id overwrites the size
    // instead of leaving it alone.
    EXPECT_EQ(w, 0);
    DrawList stale;
    test::AddRect(stale, tex, {100, 100, 400, 400}, kWhite);
    EXPECT_EQ(CanvasPixel(Shoot(stale), 300, 300), (Rgb{0, 0, 0}));
}

TEST_F(HeadlessTest, SvgLoadsAtItsOwnSize) {
    std::string svg = (dir / "box.svg").string();
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before LoadTexture opens it.
    std::ofstream(svg) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">)"
                          R"(<rect x="0" y="0" width="40" height="10" fill="#00ff00"/>)"
                          R"(<rect x="0" y="10" width="40" height="10" fill="#ff00ff"/></svg>)";
    TextureId tex = platform->LoadTexture(svg);
    ASSERT_NE(tex, kNoTexture);
    int w = 0, h = 0;
    platform->TextureSize(tex, w, h);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 20);
    DrawList list;
    test::AddRect(list, tex, {0, 0, 400, 200}, kWhite);
    CapturedImage img = Shoot(list);
    // The picture is drawn ten times its size: canvas y 150 is 50 below the quad's top, which is
    // SVG row 5, in the green half. Canvas y 50 is row 15, in the other half.
    EXPECT_EQ(CanvasPixel(img, 200, 150), (Rgb{0, 255, 0}));
    EXPECT_EQ(CanvasPixel(img, 200, 50), (Rgb{255, 0, 255}));
}

TEST_F(HeadlessTest, TextIsDrawnWhereItsWidthAndMetricsSay) {
    std::string latin = test::LatinFont(), jp = test::JapaneseFont();
    if (latin.empty()) GTEST_SKIP() << "no font on this machine (install fonts-dejavu-core)";
    FontId font = platform->LoadFont(latin);
    ASSERT_GE(font, 0);
    EXPECT_EQ(platform->LoadFont(latin), font);
    EXPECT_EQ(platform->LoadFont((dir / "none.ttf").string()), -1);
    // Without a Japanese font the id stays -1 and only that case is left out; the rest of the test
    // still runs.
    FontId jpFont = jp.empty() ? -1 : platform->LoadFont(jp);

    FontMetrics m = platform->Metrics(font, 48);
    EXPECT_GT(m.ascent, 30);
    EXPECT_GT(m.descent, 5);
    EXPECT_GE(m.lineHeight, m.ascent + m.descent - 1);
    EXPECT_EQ(platform->TextWidth(font, 48, ""), 0);
    EXPECT_EQ(platform->TextWidth(-1, 48, "abc"), 0);
    // Neither byte can occur in valid UTF-8, so a width above zero shows that bad input is
    // measured and not dropped.
    EXPECT_GT(platform->TextWidth(font, 48, "\xff\xfe"), 0) << "broken UTF-8 draws replacement glyphs";

    struct Case {
        FontId font;
        const char* text;
        float rotation, scale;
    };
    std::vector<Case> cases = {{font, "HAVE 1,000", 0, 1}, {font, "AWAY", 0, 2}, {font, "Hello", 90, 1}};
    if (jpFont >= 0) cases.push_back({jpFont, "\xe3\x82\x88\xe3\x81\x86\xe3\x81\x93\xe3\x81\x9d", 0, 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        float width = platform->TextWidth(c.font, 48, c.text);
        ASSERT_GT(width, 0);
        Vector2 origin{300, 400};
        DrawList list;
        list.AddText(c.font, 48, c.text, Affine2::TRS(origin, c.rotation, {c.scale, c.scale}), kWhite, nullptr);
        Rect ink = Ink(Shoot(list));
        ASSERT_GT(ink.width, 0);
        FontMetrics fm = platform->Metrics(c.font, 48);
        // At 90 degrees the line runs up the canvas and the glyph tops point to smaller x. The
        // distance along the line is then read from y, the ascent to the left of the origin and
        // the descent to its right.
        float along0 = c.rotation == 0 ? ink.xMin() - origin.x : ink.yMin() - origin.y;
        float along1 = c.rotation == 0 ? ink.xMax() - origin.x : ink.yMax() - origin.y;
        float up = c.rotation == 0 ? ink.yMax() - origin.y : origin.x - ink.xMin();
        float down = c.rotation == 0 ? origin.y - ink.yMin() : ink.xMax() - origin.x;
        // TextWidth knows only the font size, so the scale of the transform is applied here: at
        // scale 2 the ink must cover twice the measured width.
        float extent = width * c.scale;
        // The ink starts at the pen and ends at the width, give or take a side bearing.
        EXPECT_GE(along0, -2);
        EXPECT_LE(along0, 0.1f * extent);
        EXPECT_LE(along1, extent + 2);
        EXPECT_GE(along1, extent - 0.1f * extent);
        EXPECT_LE(up, fm.ascent * c.scale + 2);
        // The lower bound catches text drawn too small or on the wrong baseline, which the upper
        // bound alone would let through.
        EXPECT_GT(up, 0.5f * fm.ascent * c.scale);
        EXPECT_LE(down, fm.descent * c.scale + 2);
    }

    // A line drawn in two pieces, the second at the first one's width, is the same picture as the whole.
    std::string a = "Quin", b = "taro";
    float wa = platform->TextWidth(font, 40, a);
    // The widths must add up exactly, since the second piece is placed at 100 + wa and the
    // pictures are then compared byte for byte.
    ASSERT_EQ(platform->TextWidth(font, 40, a + b), wa + platform->TextWidth(font, 40, b)) << "no kerning at n-t";
    DrawList whole, parts;
    whole.AddText(font, 40, a + b, Affine2::TRS({100, 500}, 0, {1, 1}), kWhite, nullptr);
    parts.AddText(font, 40, a, Affine2::TRS({100, 500}, 0, {1, 1}), kWhite, nullptr);
    parts.AddText(font, 40, b, Affine2::TRS({100 + wa, 500}, 0, {1, 1}), kWhite, nullptr);
    CapturedImage one = Shoot(whole), two = Shoot(parts);
    EXPECT_TRUE(one.rgb == two.rgb);

    // Text obeys clip rectangles like triangles do.
    Rect clip{0, 0, 100 + wa, 1080};
    DrawList clipped;
    clipped.AddText(font, 40, a + b, Affine2::TRS({100, 500}, 0, {1, 1}), kWhite, &clip);
    Rect ink = Ink(Shoot(clipped));
    EXPECT_LE(ink.xMax(), 100 + wa);
    // The upper bound shows that the second half is cut at the clip edge, this one that the first
    // half has not vanished with it.
    EXPECT_GE(ink.xMax(), 100 + wa - 8);
}

TEST_F(HeadlessTest, SavedScreenshotIs24BitRgbAndReadsBack) {
    DrawList list;
    test::AddRect(list, kNoTexture, {0, 540, 1920, 540}, {10, 200, 30, 255});
    // Alpha 180 makes this a blended colour, so the file has to hold the result of the blend and
    // not the colour passed in.
    test::AddRect(list, kNoTexture, {0, 0, 1920, 540}, {250, 5, 99, 180});
    CapturedImage img = Shoot(list);
    std::string file = (dir / "shot.png").string();
    ASSERT_TRUE(platform->SavePNG(img, file));

    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 33 bytes are the 8 byte signature and the whole first chunk: 4 for length, 4 for type, 13 of
    // data and 4 of checksum. The fixed offsets below stay within that.
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
    // PNG stores numbers high byte first: 1920 is 0, 0, 7, 128, and 7 * 256 + 128 = 1920.
    auto be32 = [&](size_t i) { return bytes[i] << 24 | bytes[i + 1] << 16 | bytes[i + 2] << 8 | bytes[i + 3]; };
    EXPECT_EQ(be32(16), 1920);
    EXPECT_EQ(be32(20), 1080);
    EXPECT_EQ(bytes[24], 8) << "bit depth";
    EXPECT_EQ(bytes[25], 2) << "colour type RGB, no alpha";

    SDL_Surface* back = IMG_Load(file.c_str());
    ASSERT_NE(back, nullptr);
    // IMG_Load picks its own pixel format; after this conversion the bytes are laid out as in the
    // capture. The loaded surface is freed before the check, so a failing ASSERT does not leak it.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(back);
    ASSERT_NE(rgb, nullptr);
    bool same = true;
    // Rows are compared one at a time because a surface's pitch may be wider than 1920 * 3 bytes.
    for (int y = 0; y < 1080 && same; ++y)
        same = std::memcmp(static_cast<uint8_t*>(rgb->pixels) + y * rgb->pitch, img.rgb.data() + y * 1920 * 3,
                           1920 * 3) == 0;
    SDL_FreeSurface(rgb);
    EXPECT_TRUE(same);
    EXPECT_EQ(CanvasPixel(img, 5, 1000), (Rgb{10, 200, 30}));

    // The size promises 4 x 4 pixels, which take 48 bytes, but the pixel data is empty, so saving
    // has to be refused.
    CapturedImage broken;
    broken.width = 4;
    broken.height = 4;
    EXPECT_FALSE(platform->SavePNG(broken, (dir / "broken.png").string()));
}

TEST_F(HeadlessTest, SoundsAndUrlsAreRecordedInOrder) {
    std::string sfx = (dir / "Beep.wav").string(), bg = (dir / "BG_Home.ogg").string();
    // Four bytes are no playable sound, so this test relies on LoadClip accepting a file without
    // decoding it.
    std::ofstream(sfx) << "RIFF";
    std::ofstream(bg) << "OggS";
    ClipId beep = platform->LoadClip(sfx, false), music = platform->LoadClip(bg, true);
    ASSERT_GE(beep, 0);
    ASSERT_GE(music, 0);
    EXPECT_EQ(platform->LoadClip(sfx, false), beep);
    EXPECT_EQ(platform->LoadClip((dir / "none.wav").string(), false), -1);

    platform->PlayMusic(music, true, 0.8f);
    platform->PlayOneShot(beep, 0.5f, SoundBus::Effect);
    platform->PlayOneShot(beep, 1.f, SoundBus::Celebration);
    platform->PlayOneShot(-1, 1.f, SoundBus::Effect);  // a clip that failed to load plays nothing
    platform->SetMusicVolume(0);
    // One music start and two one-shots make three entries; neither the clip -1 nor the volume
    // change adds one.
    ASSERT_EQ(platform->Recorded().size(), 3u);
    EXPECT_EQ(platform->Recorded()[0].path, bg);
    EXPECT_TRUE(platform->Recorded()[0].music);
    EXPECT_FLOAT_EQ(platform->Recorded()[0].volume, 0.8f);
    EXPECT_EQ(platform->Recorded()[1].path, sfx);
    EXPECT_FALSE(platform->Recorded()[1].music);
    EXPECT_FLOAT_EQ(platform->Recorded()[1].volume, 0.5f);
    EXPECT_TRUE(platform->MusicPlaying()) << "a muted track keeps playing";
    EXPECT_EQ(platform->MusicVolume(), 0);
    platform->StopMusic();
    EXPECT_FALSE(platform->MusicPlaying());

    platform->OpenURL("https://example.org/help");
    ASSERT_EQ(platform->OpenedURLs().size(), 1u);
    EXPECT_EQ(platform->OpenedURLs()[0], "https://example.org/help");
}

TEST_F(HeadlessTest, ClockAndEventsMoveOnlyWhenTold) {
    EXPECT_EQ(platform->Seconds(), 0);
    // Sixty additions of 1/60 gather rounding errors, so the sum is compared with a tolerance.
    for (int i = 0; i < 60; ++i) platform->Advance(1.0 / 60);
    EXPECT_NEAR(platform->Seconds(), 1.0, 1e-9);
    platform->WaitForEvent(10);  // returns at once
    EXPECT_NEAR(platform->Seconds(), 1.0, 1e-9);

    InputEvent down;
    down.type = InputEvent::Type::PointerDown;
    down.position = {10, 20};
    InputEvent key;
    key.type = InputEvent::Type::KeyDown;
    key.key = "Space";
    platform->InjectEvent(down);
    platform->InjectEvent(key);
    std::vector<InputEvent> events;
    platform->PollEvents(events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, InputEvent::Type::PointerDown);
    EXPECT_EQ(events[0].position, (Vector2{10, 20}));
    EXPECT_EQ(events[1].key, "Space");
    // Emptied by hand, so whatever is in the list after the next poll came from that poll.
    events.clear();
    platform->PollEvents(events);
    EXPECT_TRUE(events.empty());
    CapturedImage img;
    EXPECT_FALSE(CreateHeadlessPlatform()->Capture(img)) << "nothing rendered yet";
}

}  // namespace
}  // namespace q
