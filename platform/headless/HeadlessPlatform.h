#pragma once
// The platform without a window, for tests, scripted runs and benchmarks: a clock that moves only when told,
// events that the caller injects, real textures and fonts (sizes and text metrics as in the window), sound
// and URL calls recorded instead of played, and screenshots rasterised in software by the window's renderer.
// On request it also renders the mix offline through the window's mix stage, as the clock advances, and
// measures it (the loudest moments of a scripted run, checked for clipping and ducking).
#include <memory>
#include <string>
#include <vector>

#include "engine/MixStage.h"
#include "engine/Platform.h"
#include "engine/RecentList.h"

struct Mix_Chunk;
struct SDL_Surface;
struct SDL_Renderer;

namespace q {

class CanvasRenderer;

struct SoundCall {
    std::string path;
    bool music = false;
    float volume = 1;
    SoundBus bus = SoundBus::Effect;
};

class HeadlessPlatform : public Platform {
public:
    // A screen of `width` x `height` pixels (the reference 1920 x 1080 by default): the canvas is laid out
    // and captured as a window of that size would show it.
    explicit HeadlessPlatform(int width = 1920, int height = 1080);
    ~HeadlessPlatform() override;

    bool Headless() const override { return true; }
    double Seconds() override { return clock_; }
    void Advance(double seconds) override;

    void PollEvents(std::vector<InputEvent>& out) override;
    void WaitForEvent(double) override {}
    void StartTextInput() override { textInput_ = true; }
    void StopTextInput() override { textInput_ = false; }
    // Queues an event for the next PollEvents, as if the player had made it.
    void InjectEvent(InputEvent e) { injected_.push_back(std::move(e)); }
    bool TextInputActive() const { return textInput_; }

    TextureId LoadTexture(const std::string& path) override;
    void TextureSize(TextureId tex, int& w, int& h) override;
    void UnloadTexture(TextureId tex) override;
    FontId LoadFont(const std::string& path) override;
    float TextWidth(FontId font, int pixelSize, std::string_view utf8) override;
    FontMetrics Metrics(FontId font, int pixelSize) override;
    void Render(const DrawList& list) override;
    bool Capture(CapturedImage& out) override;
    // Reports the time since the last present to the benchmark phases: without a raster, that is the frame's
    // own cost (update, routines, tweens, the draw list).
    void Present() override;
    bool SavePNG(const CapturedImage& image, const std::string& path) override;
    void SetFullscreen(bool on) override { fullscreen_ = on; }
    bool Fullscreen() const override { return fullscreen_; }

    ClipId LoadClip(const std::string& path, bool music) override;
    void PlayOneShot(ClipId clip, float volume, SoundBus bus) override;
    void PlayMusic(ClipId clip, bool loop, float volume) override;
    void SetMusicVolume(float volume) override;
    void StopMusic() override;

    // Renders what is heard from now on (decoding every clip it plays); `plain` sums the sounds with no mix
    // stage, as a mixer without one would. False with `error` when the clips cannot be decoded here.
    bool StartMixRender(bool plain, std::string& error);
    // Figures since the render started or since the last reset; nullptr while nothing renders.
    const MixMeter* Meter() const { return meter_.get(); }
    void ResetMeter();

    void OpenURL(const std::string& url) override;

    // What was asked of the audio and the system, in order (the recent sounds).
    const std::vector<SoundCall>& Recorded() const { return sounds_.Items(); }
    void ClearRecorded() { sounds_.Clear(); }
    bool MusicPlaying() const { return musicPlaying_; }
    float MusicVolume() const { return musicVolume_; }
    const std::vector<std::string>& OpenedURLs() const { return urls_; }
    // Number of frames handed to Render (benchmarks and tests).
    long FramesRendered() const { return framesRendered_; }
    // Textures holding pixels now (tests of what is freed).
    size_t LoadedTextures() const;

private:
    struct Clip {
        std::string path;
        bool music = false;
        Mix_Chunk* decoded = nullptr;  // only while the mix renders
    };
    const Clip* FindClip(ClipId clip) const;
    PcmView Decoded(ClipId clip);

    int width_, height_;
    double clock_ = 0;
    std::vector<InputEvent> injected_;
    bool textInput_ = false;
    bool fullscreen_ = false;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<CanvasRenderer> renderer_;
    DrawList last_;
    bool haveFrame_ = false;
    long framesRendered_ = 0;
    double lastPresent_ = -1;  // steady clock seconds
    std::vector<Clip> clips_;
    RecentList<SoundCall, 20000> sounds_;
    bool musicPlaying_ = false;
    float musicVolume_ = 1;
    ClipId musicClip_ = -1;
    bool musicLoops_ = false;
    std::unique_ptr<MixStage> stage_;
    std::unique_ptr<MixMeter> meter_;
    std::vector<float> mixBuffer_;
    uint64_t framesMixed_ = 0;
    double mixStart_ = 0;
    std::vector<std::string> urls_;
};

// mix-render [plain], mix-report LABEL, expect-mix-unclipped, expect-mix-ducked DB (headless runs).
void RegisterMixScriptCommands();

}  // namespace q
