#pragma once
// The desktop window: SDL2 video, input, SDL_mixer audio. Each frame is drawn straight into the whole window
// at the scale that fits the play area (see Screen; no black bars): no offscreen canvas scaled afterwards, and
// the textures are kept pre-scaled to that size, so most sprites are plain copies (what SDL's software
// renderer does fast).
// The frame rate is capped at 60 by a timed sleep where the display does not pace it.
#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Platform.h"
#include "engine/Screen.h"
#include "platform/Platforms.h"

namespace q {

class CanvasRenderer;
class SdlAudio;
class PictureDecoder;

class SdlPlatform : public Platform {
public:
    SdlPlatform() = default;
    ~SdlPlatform() override;
    // False (logged) when there is no display or no renderer.
    bool Open(const SdlOptions& options);

    bool Headless() const override { return false; }
    double Seconds() override;

    void PollEvents(std::vector<InputEvent>& out) override;
    void WaitForEvent(double timeoutSeconds) override;
    void StartTextInput() override { SDL_StartTextInput(); }
    void StopTextInput() override { SDL_StopTextInput(); }

    TextureId LoadTexture(const std::string& path) override;
    void TextureSize(TextureId tex, int& w, int& h) override;
    void UnloadTexture(TextureId tex) override;
    FontId LoadFont(const std::string& path) override;
    float TextWidth(FontId font, int pixelSize, std::string_view utf8) override;
    FontMetrics Metrics(FontId font, int pixelSize) override;
    void Render(const DrawList& list) override;
    bool Capture(CapturedImage& out) override;
    void Present() override;
    bool SavePNG(const CapturedImage& image, const std::string& path) override;
    void SetFullscreen(bool on) override;
    bool Fullscreen() const override;

    ClipId LoadClip(const std::string& path, bool music) override;
    void PlayOneShot(ClipId clip, float volume, SoundBus bus) override;
    void PlayMusic(ClipId clip, bool loop, float volume) override;
    void SetMusicVolume(float volume) override;
    void StopMusic() override;

    void OpenURL(const std::string& url) override;

    // Ends a WaitForEvent early; safe from any thread (an HTTP answer arriving on the worker).
    static void WakeUp();
    SDL_Window* Window() const { return window_; }
    // Without the loader thread: decodes one more of the game's pictures before a scene draws it; false when
    // all are in.
    bool DecodeOnePictureAhead();
    // Pictures that came into the asset folder since (a browser package): they decode ahead like the others.
    void DecodeNewPicturesAhead();
    // Pictures decode through `decoder` where it can; PicturesDecodingAhead: some named ahead are still with it.
    void SetPictureDecoder(PictureDecoder* decoder);
    bool PicturesDecodingAhead();
    // Effects sounding now (tests).
    size_t EffectsPlaying() const;
    // Where the canvas is shown, in window output pixels: the whole output.
    SDL_Rect Viewport() const { return viewport_; }

protected:
    // What of an output of `w` x `h` pixels controls must keep clear of (a notch); nothing on the desktop.
    virtual Insets SafeInsets(int /*w*/, int /*h*/) { return {}; }

private:
    void Translate(const SDL_Event& e, std::vector<InputEvent>& out);
    bool PointerEvent(InputEvent::Type type, int pointerId, float outX, float outY, std::vector<InputEvent>& out);
    int FingerPointer(SDL_FingerID finger, bool press, bool release);
    // Window size or output changed: new view of the canvas and texture scale; shows the last frame again.
    void Relayout();
    // Sleeps what is left of the frame's 1/60 s when the present did not wait for the display.
    void CapFrameRate();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<CanvasRenderer> renderer_;
    std::unique_ptr<SdlAudio> audio_;
    SDL_Texture* reference_ = nullptr;  // target for captures, one pixel a canvas pixel
    int referenceW_ = 0, referenceH_ = 0;
    float scale_ = 1;  // window pixels per canvas pixel
    SDL_Rect viewport_{0, 0, 0, 0};
    Uint64 lastPresent_ = 0;             // on the 60 Hz schedule
    Uint64 frameStart_ = 0;              // when the last pacing sleep ended
    bool presented_ = false;             // since the last PollEvents
    int windowedW_ = 0, windowedH_ = 0;  // the window's size before it went full screen
    DrawList last_;                      // redrawn after a resize without asking the game
    bool haveFrame_ = false;
    std::vector<SDL_Event> held_;        // taken by WaitForEvent, handed out by the next PollEvents
    std::vector<SDL_FingerID> fingers_;  // index + 1 is the pointer id
    Uint64 start_ = 0;
    bool videoInit_ = false;
};

}  // namespace q
