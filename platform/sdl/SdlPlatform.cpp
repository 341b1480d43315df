#include "platform/sdl/SdlPlatform.h"

#include <SDL2/SDL_image.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/SceneTextures.h"
#include "engine/Screen.h"
#include "platform/common/CanvasRenderer.h"
#include "platform/common/FrameTimes.h"
#include "platform/common/ImageFile.h"
#include "platform/sdl/SdlAudio.h"

namespace q {
namespace {
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

SDL_Texture* MakeTarget(SDL_Renderer* r, int w, int h) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) {
        Debug::LogError(std::string("window: cannot make a ") + std::to_string(w) + "x" + std::to_string(h) +
                        " canvas: " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}
}  // namespace

std::unique_ptr<Platform> CreateSdlPlatform(const SdlOptions& options) {
    auto p = std::make_unique<SdlPlatform>();
    if (!p->Open(options)) return nullptr;
    return p;
}

std::string DefaultDataDir() {
    std::string dir;
    if (char* pref = SDL_GetPrefPath("Quintaro Studio", "Quintaro")) {  // also creates it
        dir = pref;
        SDL_free(pref);
    }
    if (dir.empty()) {
        dir = (std::filesystem::current_path() / "quintaro-data").string();
        Debug::LogWarning("data folder: no user folder (" + std::string(SDL_GetError()) + "), using " + dir);
    }
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

namespace {
// "auto" draws with the GPU when the machine has one. Without a GPU device a GL driver is itself a software
// rasteriser that costs some 80 MB before the first frame; SDL's own software renderer is far lighter.
bool UseSoftwareRenderer(const std::string& choice) {
    if (choice == "software") return true;
    if (choice == "gpu") return false;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator("/dev/dri", ec)) {
        (void)e;
        return false;
    }
    return true;
}
}  // namespace

bool SdlPlatform::Open(const SdlOptions& o) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        Debug::LogError(std::string("window: no video: ") + SDL_GetError());
        return false;
    }
    videoInit_ = true;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(o.width, 160),
                               std::max(o.height, 90), flags);
    if (!window_) {
        Debug::LogError(std::string("window: cannot open: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 320, 180);
    Uint32 rflags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (UseSoftwareRenderer(o.renderer)) {
        rflags = SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE;
        // The window's own framebuffer, not one drawn through a GL context behind SDL's back.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, rflags);
    if (!sdlRenderer_)
        sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!sdlRenderer_) {
        Debug::LogError(std::string("window: no renderer: ") + SDL_GetError());
        return false;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(sdlRenderer_, &info) == 0) Debug::Log(std::string("window: renderer ") + info.name);
    renderer_ = std::make_unique<CanvasRenderer>(sdlRenderer_);
    renderer_->SetSplitLargeTriangles((info.flags & SDL_RENDERER_SOFTWARE) != 0);
    renderer_->SetLayerCache((info.flags & SDL_RENDERER_SOFTWARE) != 0);
#ifdef __GLIBC__
    // Decoded pictures are large and short-lived: give their memory back to the system when they are freed
    // instead of keeping it in the heap (the threshold would otherwise grow past their size). Below 4 MB
    // stays in the heap: the software renderer makes and frees such scratch surfaces every frame.
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    // One heap for both threads: the loader's pictures are freed on the main thread, and a second arena
    // would keep their pages.
    mallopt(M_ARENA_MAX, 1);
#endif
    // Pictures decode beside the frame loop; a finished one wakes a sleeping loop to be shown.
    if (!renderer_->UseLoaderThread(&SdlPlatform::WakeUp)) Debug::Log("window: pictures decode inside the frame");
    // The old scene's pictures go when the next one is built, not seconds later while both are held; the new
    // scene's start decoding at once, hidden ones too.
    SceneManager::SetOnSceneChanged([this] {
        if (!renderer_) return;
        renderer_->SceneChanged(TexturesTheSceneUses());
        renderer_->DecodeAhead(Assets::TexturePaths());  // without the loader: every picture, a frame each
    });
    audio_ = std::make_unique<SdlAudio>();
    SDL_StopTextInput();  // desktop SDL starts with text input on; the game asks for it when a field is edited
    start_ = SDL_GetPerformanceCounter();
    Relayout();
    return viewport_.w > 0;
}

SdlPlatform::~SdlPlatform() {
    SceneManager::SetOnSceneChanged(nullptr);
    audio_.reset();
    renderer_.reset();
    if (reference_) SDL_DestroyTexture(reference_);
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoInit_) SDL_QuitSubSystem(kSubsystems);
}

double SdlPlatform::Seconds() {
    return static_cast<double>(SDL_GetPerformanceCounter() - start_) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlPlatform::Relayout() {
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(sdlRenderer_, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return;
    // The whole window shows the canvas: the play area fits the safe area, the rest shows what lies around it.
    viewport_ = {0, 0, ow, oh};
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const float pixelsPerPoint = ww > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1.f;
    Screen::Fit(static_cast<float>(ow), static_cast<float>(oh), SafeInsets(ow, oh), pixelsPerPoint);
    float scale = Screen::Scale();
    if (scale != scale_) {
        scale_ = scale;
        renderer_->SetTextureScale(scale);
    }
    if (haveFrame_) {
        Render(last_);
        Present();
    }
}

void SdlPlatform::DecodeNewPicturesAhead() {
    if (renderer_) renderer_->DecodeAhead(Assets::TexturePaths());
}

bool SdlPlatform::DecodeOnePictureAhead() { return renderer_ && renderer_->DecodeOneAhead(); }

void SdlPlatform::SetPictureDecoder(PictureDecoder* decoder) {
    if (renderer_) renderer_->SetPictureDecoder(decoder);
}

bool SdlPlatform::PicturesDecodingAhead() { return renderer_ && renderer_->DecodingAhead(); }

void SdlPlatform::Render(const DrawList& list) {
    if (&list != &last_) {
        last_.vertices = list.vertices;
        last_.indices = list.indices;
        last_.cmds = list.cmds;
        last_.clearColor = list.clearColor;
    }
    haveFrame_ = true;
    if (viewport_.w <= 0) return;
    SDL_SetRenderTarget(sdlRenderer_, nullptr);
    SDL_RenderSetViewport(sdlRenderer_, nullptr);
    SDL_RenderSetClipRect(sdlRenderer_, nullptr);
    SDL_RenderSetViewport(sdlRenderer_, &viewport_);
    renderer_->SetFrameStart(frameStart_);
    renderer_->Draw(list, scale_);
    SDL_RenderSetViewport(sdlRenderer_, nullptr);
}

bool SdlPlatform::Capture(CapturedImage& out) {
    if (!haveFrame_) return false;
    // The frame once more at one pixel a canvas pixel, into a target of its own (the window keeps its frame).
    const Rect view = Screen::View();
    const int w = static_cast<int>(std::lround(view.width)), h = static_cast<int>(std::lround(view.height));
    if (reference_ && (referenceW_ != w || referenceH_ != h)) {
        SDL_DestroyTexture(reference_);
        reference_ = nullptr;
    }
    if (!reference_) reference_ = MakeTarget(sdlRenderer_, w, h);
    if (!reference_) return false;
    referenceW_ = w;
    referenceH_ = h;
    SDL_SetRenderTarget(sdlRenderer_, reference_);
    renderer_->Draw(last_, 1.f);
    out.width = w;
    out.height = h;
    out.rgb.resize(static_cast<size_t>(w) * h * 3);
    bool ok = SDL_RenderReadPixels(sdlRenderer_, nullptr, SDL_PIXELFORMAT_RGB24, out.rgb.data(), w * 3) == 0;
    SDL_SetRenderTarget(sdlRenderer_, nullptr);
    if (!ok) Debug::LogError(std::string("window: capture failed: ") + SDL_GetError());
    return ok;
}

void SdlPlatform::Present() {
    SDL_RenderPresent(sdlRenderer_);
    Uint64 done = SDL_GetPerformanceCounter();
    if (frameStart_ != 0)
        FrameTimes::Record(static_cast<double>(done - frameStart_) * 1000.0 /
                           static_cast<double>(SDL_GetPerformanceFrequency()));
    CapFrameRate();
    presented_ = true;
}

void SdlPlatform::CapFrameRate() {
#ifdef __EMSCRIPTEN__
    return;  // the browser paces frames itself (one a display refresh); a sleep there would block the page
#endif
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const Uint64 period = freq / 60;
    Uint64 now = SDL_GetPerformanceCounter();
    // Not trusting the renderer's vsync flag: SDL's software renderer reports it and never waits. A present
    // that did wait for the display has already used up the period; a late frame is not made later still.
    if (lastPresent_ != 0 && now - lastPresent_ + freq / 1000 < period) {
        // Frames are timed from the schedule, not from when the sleep ended, so oversleeping by a
        // millisecond does not slow the average below 60.
        Uint64 target = lastPresent_ + period;
        SDL_Delay(static_cast<Uint32>((target - now) * 1000 / freq));
        now = target;
    }
    lastPresent_ = now;
    frameStart_ = SDL_GetPerformanceCounter();
}

bool SdlPlatform::SavePNG(const CapturedImage& image, const std::string& path) { return WriteRgbPNG(image, path); }

void SdlPlatform::SetFullscreen(bool on) {
    if (on == Fullscreen()) return;
    if (on) SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Debug::LogWarning(std::string("window: fullscreen failed: ") + SDL_GetError());
    // Without a window manager nobody gives the window its old size back: ask the server for it ourselves.
    if (!on && windowedW_ > 0 && windowedH_ > 0) SDL_SetWindowSize(window_, windowedW_, windowedH_);
    Relayout();
}

bool SdlPlatform::Fullscreen() const { return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN); }

// --- input ---

void SdlPlatform::WakeUp() {
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);  // ignored by Translate; only there to end the wait
}

void SdlPlatform::PollEvents(std::vector<InputEvent>& out) {
    // A frame that drew nothing is paced here (a scripted run in the window never waits for events).
    if (!presented_) CapFrameRate();
    presented_ = false;
    if (renderer_->TexturesArrived())
        if (Engine* engine = Engine::Current()) engine->Invalidate();
    audio_->Poll();
    for (auto& e : held_) Translate(e, out);
    held_.clear();
    SDL_Event e;
    while (SDL_PollEvent(&e)) Translate(e, out);
}

void SdlPlatform::WaitForEvent(double timeoutSeconds) {
    presented_ = true;  // the wait is the pacing
    if (!held_.empty()) return;
    int ms = 0;
    if (timeoutSeconds > 0) ms = static_cast<int>(std::ceil(std::min(timeoutSeconds, 3600.0) * 1000.0));
    SDL_Event e{};
    bool got = SDL_WaitEventTimeout(&e, ms) != 0;
    frameStart_ = SDL_GetPerformanceCounter();
    if (got) held_.push_back(e);
}

int SdlPlatform::FingerPointer(SDL_FingerID finger, bool press, bool release) {
    auto it = std::find(fingers_.begin(), fingers_.end(), finger);
    if (it == fingers_.end()) {
        if (!press) return 0;
        it = std::find(fingers_.begin(), fingers_.end(), SDL_FingerID(-1));  // lowest free id
        if (it == fingers_.end()) it = fingers_.insert(fingers_.end(), finger);
        *it = finger;
    }
    int id = static_cast<int>(it - fingers_.begin()) + 1;
    if (release) *it = SDL_FingerID(-1);
    return id;
}

bool SdlPlatform::PointerEvent(InputEvent::Type type, int pointerId, float outX, float outY,
                               std::vector<InputEvent>& out) {
    if (viewport_.w <= 0 || viewport_.h <= 0) return false;
    InputEvent ev;
    ev.type = type;
    ev.pointerId = pointerId;
    // Output pixels to canvas pixels; beyond the play area they lie outside 0..1920 x 0..1080.
    ev.position = Screen::ToCanvas(outX, outY);
    out.push_back(std::move(ev));
    return true;
}

void SdlPlatform::Translate(const SDL_Event& e, std::vector<InputEvent>& out) {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    auto windowToOutput = [&](float& x, float& y) {
        // Mouse positions come in window points; high-DPI output has more pixels than points.
        SDL_GetWindowSize(window_, &ww, &wh);
        SDL_GetRendererOutputSize(sdlRenderer_, &ow, &oh);
        if (ww > 0 && wh > 0) {
            x *= static_cast<float>(ow) / static_cast<float>(ww);
            y *= static_cast<float>(oh) / static_cast<float>(wh);
        }
    };
    switch (e.type) {
        case SDL_QUIT: {
            InputEvent ev;
            ev.type = InputEvent::Type::Quit;
            out.push_back(ev);
            break;
        }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    Relayout();
                    break;
                default:
                    break;
            }
            break;
        case SDL_RENDER_DEVICE_RESET:
            // Every texture is gone: load them again and make a new capture target.
            renderer_->ReloadTextures();
            if (reference_) SDL_DestroyTexture(reference_);
            reference_ = nullptr;
            Relayout();
            break;
        case SDL_RENDER_TARGETS_RESET:
            if (haveFrame_) {
                Render(last_);
                Present();
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            SDL_Keycode sym = e.key.keysym.sym;
            bool toggle =
                sym == SDLK_F11 || ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT));
            if (toggle) {  // handled here, never seen by the game
                if (e.type == SDL_KEYDOWN && !e.key.repeat) SetFullscreen(!Fullscreen());
                break;
            }
            const char* name = SDL_GetKeyName(sym);
            if (!name || !*name) break;
            InputEvent ev;
            ev.type = e.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
            ev.key = name;
            ev.repeat = e.key.repeat != 0;
            out.push_back(std::move(ev));
            break;
        }
        case SDL_TEXTINPUT: {
            InputEvent ev;
            ev.type = InputEvent::Type::TextInput;
            ev.text = e.text.text;
            out.push_back(std::move(ev));
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                break;  // touch comes as fingers
            float x = static_cast<float>(e.button.x), y = static_cast<float>(e.button.y);
            windowToOutput(x, y);
            PointerEvent(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp, 0,
                         x, y, out);
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            float x = static_cast<float>(e.motion.x), y = static_cast<float>(e.motion.y);
            windowToOutput(x, y);
            PointerEvent(InputEvent::Type::PointerMove, 0, x, y, out);
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.y == 0) break;
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            float x = static_cast<float>(mx), y = static_cast<float>(my);
            windowToOutput(x, y);
            if (!PointerEvent(InputEvent::Type::Wheel, 0, x, y, out)) break;
            const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            out.back().wheel = static_cast<float>(notches);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            int id = FingerPointer(e.tfinger.fingerId, e.type == SDL_FINGERDOWN, e.type == SDL_FINGERUP);
            if (id == 0) break;
            SDL_GetRendererOutputSize(sdlRenderer_, &ow, &oh);
            auto type = e.type == SDL_FINGERDOWN ? InputEvent::Type::PointerDown
                        : e.type == SDL_FINGERUP ? InputEvent::Type::PointerUp
                                                 : InputEvent::Type::PointerMove;
            // Finger positions are 0..1 across the window.
            PointerEvent(type, id, e.tfinger.x * static_cast<float>(ow), e.tfinger.y * static_cast<float>(oh), out);
            break;
        }
        default:
            break;
    }
}

// --- graphics and audio pass-through ---

TextureId SdlPlatform::LoadTexture(const std::string& path) { return renderer_->LoadTexture(path); }
void SdlPlatform::TextureSize(TextureId tex, int& w, int& h) { renderer_->TextureSize(tex, w, h); }
void SdlPlatform::UnloadTexture(TextureId tex) { renderer_->UnloadTexture(tex); }
FontId SdlPlatform::LoadFont(const std::string& path) { return renderer_->fonts().Load(path); }
float SdlPlatform::TextWidth(FontId font, int pixelSize, std::string_view utf8) {
    return renderer_->fonts().TextWidth(font, pixelSize, utf8);
}
FontMetrics SdlPlatform::Metrics(FontId font, int pixelSize) { return renderer_->fonts().Metrics(font, pixelSize); }

ClipId SdlPlatform::LoadClip(const std::string& path, bool music) { return audio_->Load(path, music); }
void SdlPlatform::PlayOneShot(ClipId clip, float volume, SoundBus bus) { audio_->PlayOneShot(clip, volume, bus); }
size_t SdlPlatform::EffectsPlaying() const { return audio_->Playing(); }
void SdlPlatform::PlayMusic(ClipId clip, bool loop, float volume) { audio_->PlayMusic(clip, loop, volume); }
void SdlPlatform::SetMusicVolume(float volume) { audio_->SetMusicVolume(volume); }
void SdlPlatform::StopMusic() { audio_->StopMusic(); }

void SdlPlatform::OpenURL(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) Debug::LogWarning("open URL failed: " + url + ": " + SDL_GetError());
}

}  // namespace q
