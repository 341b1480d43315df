#include "platform/web/WebPlatform.h"

#include <emscripten.h>

#include <algorithm>
#include <filesystem>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "platform/common/CanvasRenderer.h"
#include "platform/sdl/SdlAudio.h"

namespace q {
namespace {
// How long a scene waits for the browser to decode its pictures before it decodes what is left itself.
constexpr double kPictureWaitMs = 4000;
}  // namespace

std::unique_ptr<WebPlatform> WebPlatform::Create() {
    SdlOptions o;
    // The window is the page: SDL follows the canvas's CSS size and draws at the device's pixel ratio.
    // A size unlike the CSS one tells SDL that the page sizes the canvas (and resizes it with the page).
    o.width = 640;
    o.height = 360;
    o.renderer = "gpu";
    auto p = std::make_unique<WebPlatform>();
    if (!p->Open(o)) return nullptr;
    if (WebPictures::Available())
        p->SetPictureDecoder(&p->pictures_);
    else
        Debug::Log("window: the browser cannot decode pictures beside the page; they decode inside the frame");
    // A game's art and music come in its own package, fetched (and mounted) by the page when the game is
    // first asked for; the scene is built once they are in and its pictures decoded.
    SceneManager::SetAssetsGate([platform = p.get()](const std::string& scene) {
        // clang-format off
        const bool packages = EM_ASM_INT({ return Module.quintaroSceneAssets ?
                                                  Module.quintaroSceneAssets(UTF8ToString($0)) : 1; },
                                         scene.c_str()) != 0;
        // clang-format on
        return packages && platform->PicturesIn(scene);
    });
    return p;
}

void WebPlatform::NameTracksAhead() {
    std::error_code ec;
    for (const auto& e :
         std::filesystem::directory_iterator(std::filesystem::path(Assets::Root()) / "audio/music", ec)) {
        if (e.path().extension() != ".ogg") continue;
        const std::string name = e.path().stem().string();
        if (std::find(tracksAhead_.begin(), tracksAhead_.end(), name) == tracksAhead_.end())
            tracksAhead_.push_back(name);
    }
}

void WebPlatform::OpenOneTrackAhead() {
    // Each name stays in the list once opened, so a track is never named twice; `tried` says it was opened.
    for (const std::string& name : tracksAhead_) {
        AudioClip* clip = Assets::Clip(name, true);
        if (!clip || clip->tried) continue;
        Assets::Load(clip);
        return;
    }
}

bool WebPlatform::PicturesIn(const std::string& scene) {
    if (!picturesNamed_) {  // the first scene: the home screen's pictures, which came with the page
        picturesNamed_ = true;
        DecodeNewPicturesAhead();
    }
    if (!PicturesDecodingAhead()) {
        waitingScene_.clear();
        return true;
    }
    const double now = emscripten_get_now();
    if (scene != waitingScene_) {
        waitingScene_ = scene;
        waitingSinceMs_ = now;
    }
    if (now - waitingSinceMs_ < kPictureWaitMs) return false;
    Debug::Log("window: " + scene + " is built before the browser decoded all its pictures");
    waitingScene_.clear();
    return true;
}

void WebPlatform::Render(const DrawList& list) { latest_ = &list; }

bool WebPlatform::Capture(CapturedImage& out) {
    if (latest_) SdlPlatform::Render(*latest_);
    latest_ = nullptr;
    return SdlPlatform::Capture(out);
}

void WebPlatform::ShowLatest() {
    if (latest_) SdlPlatform::Render(*latest_);
    latest_ = nullptr;
    if (presentDue_) SdlPlatform::Present();
    presentDue_ = false;
}

Insets WebPlatform::SafeInsets(int w, int) {
    // env() is only readable through a style: a hidden probe padded by the four insets.
    auto side = [w](int i) {
        // clang-format off
        return static_cast<float>(EM_ASM_DOUBLE(
            {
                var probe = document.getElementById("quintaro-safe-area");
                if (!probe) {
                    probe = document.createElement("div");
                    probe.id = "quintaro-safe-area";
                    probe.style.cssText = "position:fixed;visibility:hidden;pointer-events:none;" +
                        "padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) " +
                        "env(safe-area-inset-left)";
                    document.body.appendChild(probe);
                }
                var css = parseFloat(getComputedStyle(probe)[["paddingLeft", "paddingTop", "paddingRight",
                                                              "paddingBottom"][$0]]) || 0;
                var canvas = Module.canvas;
                return canvas && canvas.clientWidth > 0 ? css * $1 / canvas.clientWidth : 0;
            },
            i, w));
        // clang-format on
    };
    return {side(0), side(1), side(2), side(3)};
}

void WebPlatform::StartTextInput() {
    SdlPlatform::StartTextInput();
    // clang-format off
    EM_ASM({ if (Module.quintaroKeyboard) Module.quintaroKeyboard(true); });
    // clang-format on
}

void WebPlatform::StopTextInput() {
    SdlPlatform::StopTextInput();
    // clang-format off
    EM_ASM({ if (Module.quintaroKeyboard) Module.quintaroKeyboard(false); });
    // clang-format on
}

void WebPlatform::TextFieldPressed() {
    // clang-format off
    EM_ASM({ if (Module.quintaroPressOnTextField) Module.quintaroPressOnTextField(); });
    // clang-format on
}

void WebPlatform::OpenURL(const std::string& url) {
    bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    if (!web) {
        Debug::LogWarning("open URL refused (http and https only): " + url);
        return;
    }
    // clang-format off
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
    // clang-format on
}

}  // namespace q

// A game's package was written into the asset folder: its textures join the catalogue, its pictures decode
// ahead and its music is opened ahead, so entering the game finds them in.
extern "C" EMSCRIPTEN_KEEPALIVE void quintaro_web_assets_arrived() {
    q::Assets::AddFolderTextures();
    if (auto* platform = static_cast<q::WebPlatform*>(q::Assets::GetPlatform())) {
        platform->DecodeNewPicturesAhead();
        platform->NameTracksAhead();
    }
}

// Text the phone's keyboard typed into the hidden field, and its delete key, as SDL events.
extern "C" EMSCRIPTEN_KEEPALIVE void quintaro_web_text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    SDL_PushEvent(&e);
}

extern "C" EMSCRIPTEN_KEEPALIVE void quintaro_web_backspace() {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = SDLK_BACKSPACE;
        e.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
        SDL_PushEvent(&e);
    }
}
