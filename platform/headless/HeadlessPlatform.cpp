/*
 * Stands in for a windowed platform: draws into a memory surface, takes its input from a queue,
 * and keeps a record of sounds and URLs instead of playing or opening them. Frames are stored by
 * Render and rasterised when Capture asks. Audio is mixed only once StartMixRender has made the
 * stage; from then on Advance turns elapsed clock time into sample frames and feeds them to the
 * meter. The script commands at the end start that mix and check what the meter measured.
 */
#include "platform/headless/HeadlessPlatform.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/script/ScriptRunner.h"
#include "platform/Platforms.h"
#include "platform/common/CanvasRenderer.h"
#include "platform/common/FrameTimes.h"
#include "platform/common/ImageFile.h"

namespace q {

HeadlessPlatform::HeadlessPlatform(int width, int height) : width_(width), height_(height) {
    // A software renderer on a plain surface: no video driver needed, same drawing code as the window.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
    // A failure here is logged and leaves a null SDL renderer, which LoadTexture and Capture test
    // for before they use it.
    if (surface_) sdlRenderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!sdlRenderer_) Debug::LogError(std::string("headless: no software renderer: ") + SDL_GetError());
    renderer_ = std::make_unique<CanvasRenderer>(sdlRenderer_);
    renderer_->SetSplitLargeTriangles(true);
    Screen::Fit(static_cast<float>(width_), static_cast<float>(height_));
    renderer_->SetTextureScale(Screen::Scale());
}

HeadlessPlatform::~HeadlessPlatform() {
    // The stage was handed views that point into the decoded chunks, so it goes before they are
    // freed, and the chunks go before the mixer closes. Clips are decoded only once a stage
    // exists, so without one there is no audio to undo.
    if (stage_) {
        stage_.reset();
        for (Clip& c : clips_)
            if (c.decoded) Mix_FreeChunk(c.decoded);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // Torn down in reverse of construction: renderer_ was built on the SDL renderer, which in turn
    // draws into the surface.
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

std::unique_ptr<HeadlessPlatform> CreateHeadlessPlatform(int width, int height) {
    return std::make_unique<HeadlessPlatform>(width, height);
}

void HeadlessPlatform::PollEvents(std::vector<InputEvent>& out) {
    // Events are handed out once, in the order they were injected.
    for (auto& e : injected_) out.push_back(std::move(e));
    injected_.clear();
}

TextureId HeadlessPlatform::LoadTexture(const std::string& path) {
    return sdlRenderer_ ? renderer_->LoadTexture(path) : kNoTexture;
}
void HeadlessPlatform::TextureSize(TextureId tex, int& w, int& h) { renderer_->TextureSize(tex, w, h); }
void HeadlessPlatform::UnloadTexture(TextureId tex) { renderer_->UnloadTexture(tex); }
size_t HeadlessPlatform::LoadedTextures() const { return renderer_->LoadedTextures(); }
FontId HeadlessPlatform::LoadFont(const std::string& path) { return renderer_->fonts().Load(path); }
float HeadlessPlatform::TextWidth(FontId font, int pixelSize, std::string_view utf8) {
    return renderer_->fonts().TextWidth(font, pixelSize, utf8);
}
FontMetrics HeadlessPlatform::Metrics(FontId font, int pixelSize) {
    return renderer_->fonts().Metrics(font, pixelSize);
}

void HeadlessPlatform::Render(const DrawList& list) {
    // Only kept: most headless frames are never looked at, so rasterising waits for a capture.
    last_.vertices = list.vertices;
    last_.indices = list.indices;
    last_.cmds = list.cmds;
    last_.clearColor = list.clearColor;
    haveFrame_ = true;
    ++framesRendered_;
}

// Rasterises the last frame given to Render, at the screen scale of this moment; false until there
// has been one. Rows are packed without padding, three bytes a pixel, so 640 by 480 gives 921,600
// bytes.
bool HeadlessPlatform::Capture(CapturedImage& out) {
    if (!sdlRenderer_ || !haveFrame_) return false;
    renderer_->Draw(last_, Screen::Scale());
    out.width = width_;
    out.height = height_;
    out.rgb.resize(static_cast<size_t>(width_) * height_ * 3);
    if (SDL_RenderReadPixels(sdlRenderer_, nullptr, SDL_PIXELFORMAT_RGB24, out.rgb.data(), width_ * 3) != 0) {
        Debug::LogError(std::string("headless: capture failed: ") + SDL_GetError());
        return false;
    }
    return true;
}

void HeadlessPlatform::Present() {
    double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    // A negative lastPresent_ means nothing was presented yet, so the first call only sets the
    // starting point. Seconds become milliseconds: presents 0.02 s apart record 20.
    if (lastPresent_ >= 0) FrameTimes::Record((now - lastPresent_) * 1000.0);
    lastPresent_ = now;
}

bool HeadlessPlatform::SavePNG(const CapturedImage& image, const std::string& path) { return WriteRgbPNG(image, path); }

ClipId HeadlessPlatform::LoadClip(const std::string& path, bool music) {
    // The same path loaded as music and as a sound gets two ids. An id is the index in clips_, and
    // a missing file adds no entry, so a later call looks for it again.
    for (size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].path == path && clips_[i].music == music) return static_cast<ClipId>(i);
    // Nothing is decoded, but a missing file fails here as it would in the window.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        Debug::LogError("audio: cannot read " + path);
        return -1;
    }
    clips_.push_back({path, music});
    return static_cast<ClipId>(clips_.size() - 1);
}

const HeadlessPlatform::Clip* HeadlessPlatform::FindClip(ClipId clip) const {
    if (clip < 0 || static_cast<size_t>(clip) >= clips_.size()) return nullptr;
    return &clips_[static_cast<size_t>(clip)];
}

void HeadlessPlatform::PlayOneShot(ClipId clip, float volume, SoundBus bus) {
    const Clip* c = FindClip(clip);
    if (!c) return;
    // Recorded whether or not a mix is running; the stage gets the sound only when there is one.
    sounds_.Add({c->path, false, volume, bus});
    if (stage_) stage_->Play(Decoded(clip), volume, bus);
}

void HeadlessPlatform::PlayMusic(ClipId clip, bool loop, float volume) {
    const Clip* c = FindClip(clip);
    if (!c) return;
    sounds_.Add({c->path, true, volume});
    // Clip, loop and volume are remembered so that a mix started later can pick up music that is
    // already playing.
    musicPlaying_ = true;
    musicVolume_ = volume;
    musicClip_ = clip;
    musicLoops_ = loop;
    if (stage_) stage_->PlayMusic(Decoded(clip), loop, volume);
}

void HeadlessPlatform::SetMusicVolume(float volume) {
    musicVolume_ = volume;
    if (stage_) stage_->SetMusicGain(volume);
}

void HeadlessPlatform::StopMusic() {
    musicPlaying_ = false;
    if (stage_) stage_->StopMusic();
}

// The first call opens the mixer and makes the stage; later ones only switch the bypass and begin
// a new meter. A failed opening undoes its own steps and leaves stage_ null, so the next call
// tries again from the start.
bool HeadlessPlatform::StartMixRender(bool plain, std::string& error) {
    if (!stage_) {
        // The mixer only decodes here (to the stage's format); its device, the dummy one in scripted runs,
        // plays nothing.
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = std::string("no audio system: ") + SDL_GetError();
            return false;
        }
        Mix_Init(MIX_INIT_OGG);
        // The 0 allows no change of format, so chunks load as 44100 Hz stereo floats, which the
        // cast in Decoded relies on.
        if (Mix_OpenAudioDevice(44100, AUDIO_F32SYS, 2, 1024, nullptr, 0) != 0) {
            error = std::string("the mixer does not open: ") + Mix_GetError();
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Mix_AllocateChannels(0);
        stage_ = std::make_unique<MixStage>(44100);
        // Advance counts frames from this moment, so time that passed before the mix is not
        // rendered.
        mixStart_ = clock_;
        framesMixed_ = 0;
        if (musicPlaying_) stage_->PlayMusic(Decoded(musicClip_), musicLoops_, musicVolume_);
    }
    stage_->SetBypass(plain);
    ResetMeter();
    return true;
}

void HeadlessPlatform::ResetMeter() {
    // Replaces the meter, so a pointer obtained from the old one must not be used afterwards.
    if (stage_) meter_ = std::make_unique<MixMeter>(44100);
}

PcmView HeadlessPlatform::Decoded(ClipId clip) {
    if (clip < 0 || static_cast<size_t>(clip) >= clips_.size()) return {};
    Clip& c = clips_[static_cast<size_t>(clip)];
    // Decoded on first use and kept until the destructor. A failure is not remembered: each later
    // use tries and logs again, and gets an empty view.
    if (!c.decoded) {
        c.decoded = Mix_LoadWAV(c.path.c_str());
        if (!c.decoded) {
            Debug::LogError("audio: cannot decode " + c.path + ": " + Mix_GetError());
            return {};
        }
    }
    // A frame is two floats, 8 bytes, so 352,800 bytes are 44,100 frames, one second. The view
    // borrows the chunk's memory.
    return {reinterpret_cast<const float*>(c.decoded->abuf), c.decoded->alen / (2 * sizeof(float))};
}

void HeadlessPlatform::Advance(double seconds) {
    clock_ += seconds;
    if (!stage_) return;
    // Frames come from the total time, not from each step, so rounding does not add up: steps of
    // 0.016 s (705.6 frames) reach 706, 1411 and 2117, rendering 706, 705 and 706. A step too
    // short to reach a new frame is made up by a later one.
    const auto due = static_cast<uint64_t>(std::llround((clock_ - mixStart_) * 44100));
    if (due <= framesMixed_) return;
    const size_t frames = static_cast<size_t>(due - framesMixed_);
    mixBuffer_.assign(2 * frames, 0.f);
    stage_->Render(mixBuffer_.data(), frames);
    meter_->Add(mixBuffer_.data(), frames, stage_->duckGain());
    framesMixed_ = due;
}

void HeadlessPlatform::OpenURL(const std::string& url) {
    urls_.push_back(url);
    Debug::Log("open URL: " + url);
}

namespace {
using R = ScriptRunner::Result;

// Null when the current platform is another kind, which the commands report as a failure.
HeadlessPlatform* Headless() { return dynamic_cast<HeadlessPlatform*>(Assets::GetPlatform()); }

// Leaves `meter` null exactly when the result is a failure, so callers test the pointer and return
// the result as it is.
R Metered(const std::string& command, const MixMeter*& meter) {
    HeadlessPlatform* p = Headless();
    meter = p ? p->Meter() : nullptr;
    if (!p) return R::Failed(command + ": only in headless runs");
    if (!meter) return R::Failed(command + ": no mix-render before it");
    return R::Ok();
}
}  // namespace

void RegisterMixScriptCommands() {
    ScriptRunner::AddCommand(
        "mix-render",
        [](ScriptRunner&, const ScriptRunner::Line& l) {
            const bool plain = l.rest == "plain";
            if (!plain && !l.rest.empty()) return R::Failed("mix-render [plain], got '" + l.rest + "'");
            HeadlessPlatform* p = Headless();
            if (!p) return R::Failed("mix-render: only in headless runs");
            std::string error;
            return p->StartMixRender(plain, error) ? R::Ok() : R::Failed("mix-render: " + error);
        },
        false);
    ScriptRunner::AddCommand(
        "mix-report",
        [](ScriptRunner&, const ScriptRunner::Line& l) {
            const MixMeter* meter = nullptr;
            R r = Metered("mix-report", meter);
            if (!meter) return r;
            Debug::Log("mix " + l.rest + ": " + meter->Summary());
            // Comes after Summary, since it destroys the meter just read; the next report then
            // covers only what is mixed from here on.
            Headless()->ResetMeter();
            return R::Ok();
        },
        false);
    ScriptRunner::AddCommand(
        "expect-mix-unclipped",
        [](ScriptRunner&, const ScriptRunner::Line&) {
            const MixMeter* meter = nullptr;
            R r = Metered("expect-mix-unclipped", meter);
            // One return serves two cases: the failure from Metered when there is no meter, and Ok
            // when nothing clipped.
            if (!meter || meter->clipped() == 0) return r;
            return R::Failed("expected no clipped samples, got " + meter->Summary());
        },
        false);
    ScriptRunner::AddCommand(
        "expect-mix-ducked",
        [](ScriptRunner&, const ScriptRunner::Line& l) {
            const MixMeter* meter = nullptr;
            R r = Metered("expect-mix-ducked", meter);
            if (!meter) return r;
            char* end = nullptr;
            const double db = l.args.size() == 1 ? std::strtod(l.args[0].c_str(), &end) : 0;
            // `end` stays null unless there is exactly one argument, a leftover character refuses
            // input such as "6dB", and the negated comparison refuses NaN along with zero and
            // below.
            if (!end || *end || !(db > 0))
                return R::Failed("expect-mix-ducked DB (a depth above 0), got '" + l.rest + "'");
            // Duck depths are negative: for an argument of 6, a deepest duck of -8 passes and one
            // of -4 fails.
            if (meter->deepestDuckDb() <= -db) return R::Ok();
            return R::Failed("expected the music ducked at least " + l.rest + " dB, got " + meter->Summary());
        },
        false);
}

}  // namespace q
