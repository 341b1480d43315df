// The window platform on SDL's dummy video driver: letter-box mapping of pointers, touch, keys, the
// fullscreen toggle, waiting for events, and captures that match the headless ones.
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/Log.h"
#include "engine/Screen.h"
#include "platform/Platforms.h"
#include "platform/sdl/SdlPlatform.h"
#include "tests/platform/PlatformTestSupport.h"

namespace q {
namespace {

// Puts handmade SDL events on SDL's queue, polls them back as InputEvents and checks the result,
// along with captures and sound, all on SDL's dummy drivers. The fixture creates the platform,
// keeps a second, typed pointer to it for calls that only the window version has, and empties the
// queue so that a test sees just its own events. Push adds an event and Poll lets the platform
// translate what is waiting. After resizing the window, tests poll once before they read the
// viewport or push pointers, so that the platform has taken in the new size.
class SdlPlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetEcho(false);
        // Never a real window or sound card from the test run.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // Both variables must be set before the platform is created, because SDL reads them when
        // its subsystems start.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SdlOptions o;
        o.vsync = false;
        platform = CreateSdlPlatform(o);
        if (!platform) GTEST_SKIP() << "SDL dummy video driver not available";
        sdl = static_cast<SdlPlatform*>(platform.get());
        window = sdl->Window();
        // Pumping first brings the window's startup events into the queue, where the flush can
        // drop them; otherwise they could turn up in the first Poll.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    std::vector<InputEvent> Poll() {
        std::vector<InputEvent> out;
        platform->PollEvents(out);
        return out;
    }
    // SDL copies the event into its queue, so the address of a local is enough.
    static void Push(SDL_Event e) { SDL_PushEvent(&e); }
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        // Motion and button data are different members of SDL's event union, so the one that
        // matches the type has to be filled.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y, e.motion.which = which;
        } else {
            e.button.x = x, e.button.y = y, e.button.which = which, e.button.button = SDL_BUTTON_LEFT;
        }
        return e;
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, with y down, not in
    // pixels as for the mouse.
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint16 mod = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        return e;
    }

    std::unique_ptr<Platform> platform;
    SdlPlatform* sdl = nullptr;
    SDL_Window* window = nullptr;
};

TEST_F(SdlPlatformTest, PointersMapToCanvasPixelsAcrossTheWholeWindow) {
    EXPECT_EQ(sdl->Viewport().w, 1280);
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 640, 360));
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID));  // a copy of a touch: ignored
    Push(Mouse(SDL_MOUSEMOTION, 0, 720));
    auto ev = Poll();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].type, InputEvent::Type::PointerDown);
    EXPECT_EQ(ev[0].pointerId, 0);
    // The window is 1280 wide and the canvas 1920, a factor of 1.5: 640 becomes 960, and y,
    // counted from the bottom, (720 - 360) * 1.5 = 540.
    EXPECT_NEAR(ev[0].position.x, 960, 0.01);
    EXPECT_NEAR(ev[0].position.y, 540, 0.01);
    EXPECT_EQ(ev[1].type, InputEvent::Type::PointerMove);
    EXPECT_NEAR(ev[1].position.x, 0, 0.01);
    EXPECT_NEAR(ev[1].position.y, 0, 0.01) << "the bottom of the window is canvas y 0";

    // A taller window shows canvas above and below the play area, no bars: a point near its top lies above it.
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, 1280, 1000);
    Poll();
    SDL_Rect vp = sdl->Viewport();
    EXPECT_EQ(vp.y, 0);
    EXPECT_EQ(vp.h, 1000);
    // At 1.5 canvas units per pixel, 1000 rows show 1500 units. That is 420 more than 1080, split
    // evenly, so the view starts at -210.
    EXPECT_NEAR(Screen::View().y, -210, 0.01);
    EXPECT_NEAR(Screen::View().height, 1500, 0.01);
    Push(Mouse(SDL_MOUSEBUTTONUP, 640, 50));
    ev = Poll();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_NEAR(ev[0].position.x, 960, 0.01);
    // Row 50 is 950 above the bottom: 950 * 1.5 - 210 = 1215, above the play area's top at 1080.
    EXPECT_NEAR(ev[0].position.y, 1215, 0.01);

    // Fingers get ids from 1; a lifted finger's id is given to the next one.
    SDL_SetWindowSize(window, 1280, 720);
    Poll();
    Push(Finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f));
    Push(Finger(SDL_FINGERDOWN, 78, 0.5f, 0.5f));
    Push(Finger(SDL_FINGERUP, 77, 0.25f, 0.5f));
    Push(Finger(SDL_FINGERMOTION, 99, 0.25f, 0.5f));  // never went down
    Push(Finger(SDL_FINGERDOWN, 79, 1.f, 0.f));
    ev = Poll();
    // Five events went in; the motion of finger 99 is dropped. Finger 77 frees id 1 when it lifts,
    // so finger 79 gets 1 while 78 still holds 2.
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev[0].pointerId, 1);
    EXPECT_NEAR(ev[0].position.x, 480, 0.01);
    EXPECT_NEAR(ev[0].position.y, 540, 0.01);
    EXPECT_EQ(ev[1].pointerId, 2);
    EXPECT_EQ(ev[2].type, InputEvent::Type::PointerUp);
    EXPECT_EQ(ev[2].pointerId, 1);
    EXPECT_EQ(ev[3].pointerId, 1);
    EXPECT_NEAR(ev[3].position.x, 1920, 0.01);
    EXPECT_NEAR(ev[3].position.y, 1080, 0.01);
}

TEST_F(SdlPlatformTest, KeysTextQuitAndTheFullscreenToggle) {
    Push(Key(SDL_KEYDOWN, SDLK_SPACE));
    Push(Key(SDL_KEYUP, SDLK_1));
    Push(Key(SDL_KEYDOWN, SDLK_F11));
    Push(Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT));
    Push(Key(SDL_KEYDOWN, SDLK_RETURN));
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "\xc3\xa9");
    Push(text);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    auto ev = Poll();
    // Seven events were pushed and five come out, as the platform keeps the two fullscreen
    // shortcuts to itself.
    ASSERT_EQ(ev.size(), 5u);
    EXPECT_EQ(ev[0].type, InputEvent::Type::KeyDown);
    EXPECT_EQ(ev[0].key, "Space");
    EXPECT_EQ(ev[1].type, InputEvent::Type::KeyUp);
    EXPECT_EQ(ev[1].key, "1");
    EXPECT_EQ(ev[2].key, "Return") << "F11 and Alt+Return stay inside the platform";
    EXPECT_EQ(ev[3].type, InputEvent::Type::TextInput);
    EXPECT_EQ(ev[3].text, "\xc3\xa9");
    EXPECT_EQ(ev[4].type, InputEvent::Type::Quit);

    platform->SetFullscreen(true);
    // Kept in a variable so that the window is back to normal before either result is checked.
    bool full = platform->Fullscreen();
    platform->SetFullscreen(false);
    EXPECT_FALSE(platform->Fullscreen());
    EXPECT_TRUE(full);
}

TEST_F(SdlPlatformTest, WaitingKeepsTheEventForTheNextPoll) {
    Push(Key(SDL_KEYDOWN, SDLK_ESCAPE));
    platform->WaitForEvent(30);  // returns at once: an event is there
    // Had the first wait used up the event, this one would block for up to 30 seconds and the poll
    // below would find nothing.
    platform->WaitForEvent(30);  // and again: the held event is still unread
    auto ev = Poll();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].key, "Escape");
    double t0 = platform->Seconds();
    platform->WaitForEvent(0.05);
    EXPECT_GT(platform->Seconds(), t0);
}

TEST_F(SdlPlatformTest, CaptureShowsTheSameFrameAsHeadless) {
    auto headless = CreateHeadlessPlatform();
    std::string font = test::LatinFont();
    DrawList list;
    list.clearColor = Color(0.1f, 0.2f, 0.3f, 1);
    test::AddRect(list, kNoTexture, {100, 700, 300, 200}, {255, 128, 0, 255});
    Rect clip{500, 100, 200, 200};
    test::AddRect(list, kNoTexture, {400, 0, 800, 800}, {0, 200, 100, 200}, &clip);
    if (!font.empty()) {
        FontId a = platform->LoadFont(font), b = headless->LoadFont(font);
        // A DrawList stores font ids, so the same list draws the same text on both platforms only
        // if their ids agree.
        ASSERT_EQ(a, b);
        list.AddText(a, 64, "Quintaro", Affine2::TRS({800, 600}, 15, {1, 1}), {255, 255, 255, 255}, nullptr);
        EXPECT_EQ(platform->TextWidth(a, 64, "Quintaro"), headless->TextWidth(b, 64, "Quintaro"));
    }
    headless->Render(list);
    CapturedImage h;
    ASSERT_TRUE(headless->Capture(h));
    // At the reference size and in a window larger than it (the canvas grows; captures stay 1920 x 1080).
    for (auto [ww, wh] : {std::pair{1280, 720}, {2560, 1440}}) {
        SCOPED_TRACE(ww);
        SDL_SetWindowSize(window, ww, wh);
        Poll();
        EXPECT_EQ(sdl->Viewport().w, ww);
        platform->Render(list);
        CapturedImage w;
        ASSERT_TRUE(platform->Capture(w));
        // Comes after Capture because SDL treats the back buffer's contents as undefined once it
        // has been presented.
        platform->Present();
        ASSERT_EQ(w.rgb.size(), h.rgb.size());
        size_t differing = 0;
        // Counts each colour byte that is off by more than 2, which leaves room for rounding but
        // not for a shifted edge.
        for (size_t i = 0; i < w.rgb.size(); ++i)
            if (std::abs(w.rgb[i] - h.rgb[i]) > 2) ++differing;
        EXPECT_EQ(differing, 0u);
        EXPECT_EQ(test::CanvasPixel(w, 200, 800), (test::Rgb{255, 128, 0}));
    }
}

TEST_F(SdlPlatformTest, AudioOnTheDummyDeviceLoadsAndPlaysClips) {
    // A tenth of a second of 16-bit mono silence as a WAV file.
    std::string path = (std::filesystem::temp_directory_path() / "quintaro-platform-beep.wav").string();
    {
        // 2205 samples at 22050 per second last 0.1 s and take 2 bytes each, 4410 in all.
        const uint32_t rate = 22050, samples = 2205, dataBytes = samples * 2;
        std::vector<uint8_t> wav;
        // WAV numbers are stored low byte first: 22050 is 0x5622 and is written as 22 56 00 00.
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) wav.push_back(uint8_t(v >> (8 * i)));
        };
        auto u16 = [&](uint16_t v) { wav.push_back(uint8_t(v)), wav.push_back(uint8_t(v >> 8)); };
        auto tag = [&](const char* t) { wav.insert(wav.end(), t, t + 4); };
        // The RIFF size leaves out its own first 8 bytes, so a 44 byte header counts as 36. The
        // format block says PCM, one channel, the rate, bytes per second, 2 bytes per sample and
        // 16 bits.
        tag("RIFF"), u32(36 + dataBytes), tag("WAVE"), tag("fmt "), u32(16), u16(1), u16(1), u32(rate), u32(rate * 2),
            u16(2), u16(16), tag("data"), u32(dataBytes);
        wav.resize(wav.size() + dataBytes, 0);
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(wav.data(), 1, wav.size(), f);
        std::fclose(f);
    }
    ClipId clip = platform->LoadClip(path, false);
    ASSERT_GE(clip, 0);
    EXPECT_EQ(platform->LoadClip(path, false), clip);
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // Mix_QuerySpec returns 0 when no audio device is open, and nothing below could then play.
    if (Mix_QuerySpec(&rate, &format, &channels) == 0) GTEST_SKIP() << "the dummy audio device did not open";
    EXPECT_EQ(format, AUDIO_F32SYS) << "the mix stage sums floats";
    for (int i = 0; i < 40; ++i) platform->PlayOneShot(clip, 0.5f, SoundBus::Effect);  // more than there are voices
    // The effect decodes beside the frame loop; the plays asked for meanwhile start once it is in.
    std::vector<InputEvent> events;
    // Gives up after 500 rounds of 2 ms, about a second, so a clip that never gets ready fails the
    // check instead of hanging. Polling lets the platform start the waiting plays.
    for (int i = 0; i < 500 && sdl->EffectsPlaying() < 32; ++i) {
        SDL_Delay(2);
        platform->PollEvents(events);
    }
    EXPECT_EQ(sdl->EffectsPlaying(), 32u);
    for (int i = 0; i < 8; ++i) platform->PlayOneShot(clip, 0.5f, SoundBus::Effect);
    EXPECT_EQ(sdl->EffectsPlaying(), 32u) << "the oldest one-shots give way";
    EXPECT_EQ(platform->LoadClip("/nonexistent/beep.wav", false), -1);

    ClipId music = platform->LoadClip(path, true);
    ASSERT_GE(music, 0);
    // The same file loaded as music gets an id of its own, so the path alone does not identify a
    // clip.
    EXPECT_NE(music, clip);
    platform->PlayMusic(music, true, 0.7f);
    EXPECT_TRUE(Mix_PlayingMusic());
    platform->SetMusicVolume(0);
    // A volume of -1 only asks for the current value and changes nothing.
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    EXPECT_TRUE(Mix_PlayingMusic()) << "muted music keeps running";
    platform->StopMusic();
    EXPECT_FALSE(Mix_PlayingMusic());
    std::filesystem::remove(path);
}

TEST(DefaultDataDirTest, IsTheUserFolderAndExists) {
    namespace fs = std::filesystem;
    fs::path home = fs::temp_directory_path() / "quintaro-xdg";
    // With the folder gone, the later is_directory check shows that DefaultDataDir creates it.
    fs::remove_all(home);
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer from getenv; after that, old is only tested
    // for null.
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    std::string dir = DefaultDataDir();
    // The variable is put back before the checks, so a failure cannot leave later tests with the
    // changed folder.
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(fs::path(dir), home / "Quintaro Studio" / "Quintaro");
    EXPECT_TRUE(fs::is_directory(dir));
    fs::remove_all(home);
}

}  // namespace
}  // namespace q
