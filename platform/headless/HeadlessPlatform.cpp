#include "platform/headless/HeadlessPlatform.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <filesystem>

#include "engine/Log.h"
#include "engine/Screen.h"
#include "platform/Platforms.h"
#include "platform/common/CanvasRenderer.h"
#include "platform/common/FrameTimes.h"
#include "platform/common/ImageFile.h"

namespace q {

HeadlessPlatform::HeadlessPlatform(int width, int height) : width_(width), height_(height) {
    // A software renderer on a plain surface: no video driver needed, same drawing code as the window.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_) sdlRenderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!sdlRenderer_) Debug::LogError(std::string("headless: no software renderer: ") + SDL_GetError());
    renderer_ = std::make_unique<CanvasRenderer>(sdlRenderer_);
    renderer_->SetSplitLargeTriangles(true);
    Screen::Fit(static_cast<float>(width_), static_cast<float>(height_));
    renderer_->SetTextureScale(Screen::Scale());
}

HeadlessPlatform::~HeadlessPlatform() {
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

std::unique_ptr<HeadlessPlatform> CreateHeadlessPlatform(int width, int height) {
    return std::make_unique<HeadlessPlatform>(width, height);
}

void HeadlessPlatform::PollEvents(std::vector<InputEvent>& out) {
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
    if (lastPresent_ >= 0) FrameTimes::Record((now - lastPresent_) * 1000.0);
    lastPresent_ = now;
}

bool HeadlessPlatform::SavePNG(const CapturedImage& image, const std::string& path) { return WriteRgbPNG(image, path); }

ClipId HeadlessPlatform::LoadClip(const std::string& path, bool music) {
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

void HeadlessPlatform::PlayOneShot(ClipId clip, float volume) {
    if (const Clip* c = FindClip(clip)) sounds_.Add({c->path, false, volume});
}

void HeadlessPlatform::PlayMusic(ClipId clip, bool, float volume) {
    const Clip* c = FindClip(clip);
    if (!c) return;
    sounds_.Add({c->path, true, volume});
    musicPlaying_ = true;
    musicVolume_ = volume;
}

void HeadlessPlatform::OpenURL(const std::string& url) {
    urls_.push_back(url);
    Debug::Log("open URL: " + url);
}

}  // namespace q
