// F11 and Alt+Return toggle full screen both ways on a real X server, with a window manager and without one
// (where nothing answers the window's requests and SDL only learns the new size from the server). Run by
// fullscreen_x11.sh under Xvfb; skipped in the ordinary run, which has no display.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/Log.h"
#include "platform/Platforms.h"
#include "platform/sdl/SdlPlatform.h"

namespace q {
namespace {

class FullscreenX11 : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("QUINTARO_X11_TEST")) GTEST_SKIP() << "needs an X server (fullscreen_x11.sh)";
        Debug::SetEcho(false);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SdlOptions o;
        o.vsync = false;
        platform = CreateSdlPlatform(o);
        ASSERT_NE(platform, nullptr) << "no X display";
        sdl = static_cast<SdlPlatform*>(platform.get());
        Settle();
    }
    // Lets the server (and the window manager, when there is one) answer, as the frame loop would.
    void Settle() {
        std::vector<InputEvent> out;
        for (int i = 0; i < 40; ++i) {
            platform->PollEvents(out);
            SDL_Delay(10);
        }
    }
    void Press(SDL_Keycode sym, Uint16 mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        e.key.windowID = SDL_GetWindowID(sdl->Window());
        SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        SDL_PushEvent(&e);
        Settle();
    }
    // The window, what the renderer draws into and the letter box agree on one size.
    void ExpectSize(int w, int h, const char* when) {
        int ww = 0, wh = 0, ow = 0, oh = 0;
        SDL_GetWindowSize(sdl->Window(), &ww, &wh);
        SDL_GetRendererOutputSize(SDL_GetRenderer(sdl->Window()), &ow, &oh);
        EXPECT_EQ(ww, w) << when;
        EXPECT_EQ(wh, h) << when;
        EXPECT_EQ(ow, w) << when << ": the frame is drawn at " << ow << "x" << oh;
        EXPECT_EQ(oh, h) << when << ": the frame is drawn at " << ow << "x" << oh;
        SDL_Rect vp = sdl->Viewport();
        EXPECT_EQ(vp.w, w) << when;
        EXPECT_EQ(vp.h, h) << when;
    }

    std::unique_ptr<Platform> platform;
    SdlPlatform* sdl = nullptr;
};

TEST_F(FullscreenX11, BothKeysToggleBothWaysAgainAndAgain) {
    SDL_DisplayMode screen{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &screen), 0);
    ExpectSize(1280, 720, "at start");
    struct Toggle {
        SDL_Keycode sym;
        Uint16 mod;
        const char* name;
    };
    for (const Toggle& t :
         {Toggle{SDLK_F11, 0, "F11"}, Toggle{SDLK_RETURN, KMOD_LALT, "Alt+Return"}, Toggle{SDLK_F11, 0, "F11 again"}}) {
        Press(t.sym, t.mod);
        EXPECT_TRUE(platform->Fullscreen()) << t.name;
        ExpectSize(screen.w, screen.h, t.name);
        Press(t.sym, t.mod);
        EXPECT_FALSE(platform->Fullscreen()) << t.name;
        ExpectSize(1280, 720, t.name);
    }
}

}  // namespace
}  // namespace q
