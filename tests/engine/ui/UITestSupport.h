/*
 * Lets UI tests run without a window, fonts, sound or asset files. The fake platform answers with
 * fixed ids and simple arithmetic, so layout results can be worked out by hand, and it counts the
 * calls that tests want to check. The fixture resets the static world, event, time and asset state
 * before a test and hands the fake to Assets. Tests then build objects with Box, send input
 * through EventSystem and advance time with Step.
 */
#pragma once
// A fake platform that measures every glyph as half the pixel size wide, and a fixture that gives each test
// an empty world with it installed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Utf8.h"
#include "tests/support/TestFrame.h"

namespace q::test {

class FakeUIPlatform : public Platform {
public:
    // Rises with each measurement, so a test can tell a cached text layout from a new one.
    int widthCalls = 0;
    int startTextInput = 0, stopTextInput = 0, textFieldPresses = 0;
    bool Headless() const override { return true; }
    double Seconds() override { return 0; }
    void PollEvents(std::vector<InputEvent>&) override {}
    void WaitForEvent(double) override {}
    void StartTextInput() override { ++startTextInput; }
    void TextFieldPressed() override { ++textFieldPresses; }
    void StopTextInput() override { ++stopTextInput; }
    TextureId LoadTexture(const std::string&) override { return 7; }
    void TextureSize(TextureId, int& w, int& h) override { w = h = 64; }
    void UnloadTexture(TextureId) override {}
    FontId LoadFont(const std::string&) override { return 3; }
    float TextWidth(FontId, int pixelSize, std::string_view s) override {
        ++widthCalls;
        // Counts characters, not bytes: at size 20 an accented letter of two bytes is 10 px wide,
        // like a plain one.
        return 0.5f * static_cast<float>(pixelSize) * static_cast<float>(utf8::Count(s));
    }
    FontMetrics Metrics(FontId, int px) override {
        float s = static_cast<float>(px);
        // Ascent, descent and line height: size 20 gives 16, 4 and 20.
        return {0.8f * s, 0.2f * s, s};
    }
    void Render(const DrawList&) override {}
    bool Capture(CapturedImage&) override { return false; }
    void Present() override {}
    bool SavePNG(const CapturedImage&, const std::string&) override { return false; }
    ClipId LoadClip(const std::string&, bool) override { return -1; }
    void PlayOneShot(ClipId, float, SoundBus) override {}
    void PlayMusic(ClipId, bool, float) override {}
    void SetMusicVolume(float) override {}
    void StopMusic() override {}
    void OpenURL(const std::string&) override {}
};

class UITest : public ::testing::Test {
protected:
    // Assets is given the address of this member, so TearDown must replace it before the fixture
    // is destroyed.
    FakeUIPlatform platform;
    void SetUp() override {
        Debug::SetEcho(false);
        World::Clear();
        EventSystem::Reset();
        Time::Reset();
        Assets::Shutdown();
        Assets::Init(&platform, "/nonexistent-assets");
    }
    void TearDown() override {
        World::Clear();
        EventSystem::Reset();
        Assets::Shutdown();
        // Leaves Assets without a pointer to the fake, which dies with the fixture right after
        // this.
        Assets::Init(nullptr, "");
    }
    // One frame of the game of `dt` seconds.
    static void Step(float dt = 1.f / 60) { StepFrame(dt); }
    // A rect object of `size` centred at `centre` on the canvas (a root, or in a root-sized parent).
    static GameObject* Box(const std::string& name, GameObject* parent, Vector2 centre, Vector2 size) {
        auto* o = GameObject::Create(name, parent);
        auto* t = o->transform;
        // With both anchors in the parent's zero corner and the pivot in the middle,
        // anchoredPosition is the centre of the box measured from that corner.
        t->anchorMin = t->anchorMax = {0, 0};
        t->pivot = {0.5f, 0.5f};
        t->sizeDelta = size;
        t->anchoredPosition = centre;
        return o;
    }
    static InputEvent Pointer(InputEvent::Type type, Vector2 pos, int id = 0) {
        InputEvent e;
        e.type = type;
        e.position = pos;
        e.pointerId = id;
        return e;
    }
    static void Tap(Vector2 pos, int id = 0) {
        // Press and release go into one Process call, so no time passes between them.
        EventSystem::Process(
            {Pointer(InputEvent::Type::PointerDown, pos, id), Pointer(InputEvent::Type::PointerUp, pos, id)});
    }
};

}  // namespace q::test
