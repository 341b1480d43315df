#pragma once
// What the engine needs from the machine it runs on. platform/sdl (a window) and platform/headless
// (tests, scripted runs, benchmarks) implement it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DrawList.h"
#include "engine/Math.h"

namespace q {

using ClipId = int;  // -1: not loaded

// Where an effect plays in the mix: loops sit with the music and duck under celebrations with it.
enum class SoundBus { Effect, Loop, Celebration };

struct InputEvent {
    enum class Type { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp, TextInput, Wheel, Quit };
    Type type = Type::PointerMove;
    int pointerId = 0;    // 0 mouse, 1.. touch fingers
    Vector2 position;     // canvas pixels (origin lower left, y up); outside the canvas in the letter-box bars
    std::string key;      // SDL key name: "Space", "Return", "Escape", "F1", "1", "A" ...
    std::string text;     // TextInput: UTF-8
    bool repeat = false;  // KeyDown: auto-repeat
    float wheel = 0;      // Wheel: notches at `position`, positive away from the player
};

struct FontMetrics {
    float ascent = 0;      // pixels above the baseline
    float descent = 0;     // pixels below the baseline (positive)
    float lineHeight = 0;  // distance between baselines
};

struct CapturedImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // rows top to bottom, 3 bytes a pixel
};

class Platform {
public:
    virtual ~Platform() = default;
    virtual bool Headless() const = 0;

    // Clock: real seconds since the platform started. Headless: advanced only by Advance().
    virtual double Seconds() = 0;
    virtual void Advance(double) {}

    // Input
    virtual void PollEvents(std::vector<InputEvent>& out) = 0;
    // Sleeps until an input event arrives or `timeoutSeconds` pass (headless: returns at once).
    virtual void WaitForEvent(double timeoutSeconds) = 0;
    virtual void StartTextInput() {}
    virtual void StopTextInput() {}
    // A press landed on a text field that will take focus on release (a page raises the phone's keyboard only
    // from inside the release's own handler).
    virtual void TextFieldPressed() {}

    // Graphics. Textures load from PNG or SVG files; kNoTexture when they cannot be read (logged).
    virtual TextureId LoadTexture(const std::string& path) = 0;
    virtual void TextureSize(TextureId tex, int& w, int& h) = 0;
    virtual void UnloadTexture(TextureId tex) = 0;
    virtual FontId LoadFont(const std::string& path) = 0;
    virtual float TextWidth(FontId font, int pixelSize, std::string_view utf8) = 0;
    virtual FontMetrics Metrics(FontId font, int pixelSize) = 0;
    // Draws a frame into the back buffer (headless keeps it for a possible capture).
    virtual void Render(const DrawList& list) = 0;
    // The frame last rendered, at the reference canvas size (1920 x 1080) as 24-bit RGB.
    virtual bool Capture(CapturedImage& out) = 0;
    virtual void Present() = 0;
    // Writes a captured frame as a 24-bit RGB PNG.
    virtual bool SavePNG(const CapturedImage& image, const std::string& path) = 0;
    virtual void SetFullscreen(bool) {}
    virtual bool Fullscreen() const { return false; }

    // Audio. Effects are short clips played on free mixer channels; music is one looping stream.
    virtual ClipId LoadClip(const std::string& path, bool music) = 0;
    virtual void PlayOneShot(ClipId clip, float volume, SoundBus bus) = 0;
    virtual void PlayMusic(ClipId clip, bool loop, float volume) = 0;
    virtual void SetMusicVolume(float volume) = 0;  // 0 keeps it playing silently
    virtual void StopMusic() = 0;

    // System
    virtual void OpenURL(const std::string& url) = 0;
};

}  // namespace q
