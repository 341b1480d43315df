// The share sheet's panel: the picture, the subject and the message, a way to the folder, and close.
#include <filesystem>
#include <string>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/Assets.h"
#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/PanelKit.h"
#include "sdk/ShareSheet.h"

namespace fs = std::filesystem;

namespace q {
namespace {
int g_previews = 0;

// The picture under a name of its own: textures are cached by file, and every share replaces the same file.
const Sprite* Preview(const std::string& picture) {
    std::error_code ec;
    fs::path dir = fs::path(picture).parent_path();
    fs::remove(dir / ("share preview " + std::to_string(g_previews) + ".png"), ec);
    fs::path copy = dir / ("share preview " + std::to_string(++g_previews) + ".png");
    if (!fs::copy_file(picture, copy, fs::copy_options::overwrite_existing, ec)) return nullptr;
    Sprite s;
    s.name = "share_preview_" + std::to_string(g_previews);
    s.texturePath = copy.string();
    s.size = {1920, 1080};
    return Assets::AddSprite(s);
}

// A full-screen picture is a texture of several MB: it goes with the sheet that shows it, or every share
// would keep one more for the rest of the run.
class PreviewOwner : public Behaviour {
public:
    const Sprite* sprite = nullptr;
    void OnDestroy() override { Assets::RemoveSprite(sprite); }
};

#ifdef __EMSCRIPTEN__
// In a browser that has a share sheet of its own (phones), the picture and the message go there
// (page runtime: Module.quintaroShare); true when it took them.
bool BrowserShare(const ShareRequest& r) {
    // clang-format off
    return EM_ASM_INT({ return Module.quintaroShare ? Module.quintaroShare(UTF8ToString($0), UTF8ToString($1),
                                                                           UTF8ToString($2)) : 0; },
                      r.filePath.c_str(), r.subject.c_str(), r.text.c_str()) != 0;
    // clang-format on
}
#endif

void Show(const ShareRequest& request) {
#ifdef __EMSCRIPTEN__
    if (BrowserShare(request)) return;
#endif
    if (auto* old = World::Find("ShareSheet")) Destroy(old);
    using namespace panel;
    auto* root = Overlay("ShareSheet", 940);
    auto* frame = Frame(root, "ShareFrame", {1400, 940});
    Label(frame, "Title", "SHARE", {0, 400}, {1000, 96}, 72, kGold, "display");
    if (const Sprite* pic = Preview(request.filePath)) {
        auto* picture = Box(frame, "SharePicture", {0.5f, 0.5f}, {0, 90}, {768, 432})->AddComponent<Image>();
        picture->SetSprite(pic);
        picture->raycastTarget = false;
        root->AddComponent<PreviewOwner>()->sprite = pic;
    }
    Label(frame, "TxtShareSubject", request.subject, {0, -175}, {1200, 56}, 44, kWhite, "text_bold");
    auto* msg = Label(frame, "TxtShareMessage", request.text, {0, -250}, {1240, 96}, 32, kGrey, "text");
    msg->horizontalOverflow = Text::HorizontalWrap::Wrap;
#ifdef __EMSCRIPTEN__
    // A page has no folder to open: the picture is saved through the browser's downloads instead.
    std::string picturePath = request.filePath;
    BottomButton(frame, "BtnShareDownload", "DOWNLOAD", {-220, 48}, {380, 112}, "button_navy", kWhite, [picturePath] {
        // clang-format off
        EM_ASM({ if (Module.quintaroDownload) Module.quintaroDownload(UTF8ToString($0)); }, picturePath.c_str());
        // clang-format on
    });
#else
    std::string folder = fs::path(request.filePath).parent_path().string();
    BottomButton(frame, "BtnShareOpenFolder", "OPEN FOLDER", {-220, 48}, {380, 112}, "button_navy", kWhite, [folder] {
        if (auto* e = Engine::Current()) e->platform().OpenURL("file://" + folder);
    });
#endif
    BottomButton(frame, "BtnCloseShare", "CLOSE", {220, 48}, {380, 112}, "button_gold", kDarkText,
                 [root] { Destroy(root); });
}
}  // namespace

void InstallShareSheetPanel() { ShareSheet::SetPresenter(Show); }

}  // namespace q
