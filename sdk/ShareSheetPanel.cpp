// The share sheet's panel: the picture, the subject and the message, a way to the folder, and close.
#include <filesystem>
#include <string>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/ShareSheet.h"

namespace fs = std::filesystem;

namespace q {
namespace {
int g_previews = 0;

GameObject* Box(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size) {
    auto* o = GameObject::Create(name, parent);
    o->transform->anchorMin = o->transform->anchorMax = o->transform->pivot = anchor;
    o->transform->anchoredPosition = pos;
    o->transform->sizeDelta = size;
    return o;
}

Text* Label(GameObject* parent, const std::string& name, const std::string& s, Vector2 pos, Vector2 size, int px,
            Color c, const char* font) {
    auto* t = Box(parent, name, {0.5f, 0.5f}, pos, size)->AddComponent<Text>();
    t->text = s;
    t->fontSize = px;
    t->font = font;
    t->color = c;
    t->alignment = TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    return t;
}

void ButtonAt(GameObject* parent, const std::string& name, const std::string& label, float x, const char* sprite,
              Color textColor, std::function<void()> onClick) {
    auto* obj = Box(parent, name, {0.5f, 0}, {x, 48}, {380, 112});
    auto* img = obj->AddComponent<Image>();
    img->SetSprite(sprite);
    img->type = Image::Type::Sliced;
    auto* b = obj->AddComponent<Button>();
    b->targetGraphic = img;
    b->onClick.Add(std::move(onClick));
    Label(obj, "Label", label, {0, 2}, {360, 96}, 52, textColor, "display");
}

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

void Show(const ShareRequest& request) {
    if (auto* old = World::Find("ShareSheet")) Destroy(old);
    auto* root = GameObject::Create("ShareSheet");
    root->transform->Stretch();
    root->AddComponent<Canvas>()->sortingOrder = 940;
    auto* blocker = GameObject::Create("Blocker", root);
    blocker->transform->Stretch();
    auto* shade = blocker->AddComponent<Image>();
    shade->SetSprite("blocker");
    shade->color = {0, 0, 0, 0.6f};

    auto* frame = Box(root, "ShareFrame", {0.5f, 0.5f}, {0, 0}, {1400, 940});
    auto* img = frame->AddComponent<Image>();
    img->SetSprite("popup_frame");
    img->type = Image::Type::Sliced;
    Color gold = Color::Hex("#FFE58A"), white = Color::Hex("#FFFFFF"), grey = Color::Hex("#B8C4D9");
    Label(frame, "Title", "SHARE", {0, 400}, {1000, 96}, 72, gold, "display");
    if (const Sprite* pic = Preview(request.filePath)) {
        auto* picture = Box(frame, "SharePicture", {0.5f, 0.5f}, {0, 90}, {768, 432})->AddComponent<Image>();
        picture->SetSprite(pic);
        picture->raycastTarget = false;
    }
    Label(frame, "TxtShareSubject", request.subject, {0, -175}, {1200, 56}, 44, white, "text_bold");
    auto* msg = Label(frame, "TxtShareMessage", request.text, {0, -250}, {1240, 96}, 32, grey, "text");
    msg->horizontalOverflow = Text::HorizontalWrap::Wrap;
    std::string folder = fs::path(request.filePath).parent_path().string();
    ButtonAt(frame, "BtnShareOpenFolder", "OPEN FOLDER", -220, "button_navy", white, [folder] {
        if (auto* e = Engine::Current()) e->platform().OpenURL("file://" + folder);
    });
    ButtonAt(frame, "BtnCloseShare", "CLOSE", 220, "button_gold", Color::Hex("#2A1A00"), [root] { Destroy(root); });
}
}  // namespace

void InstallShareSheetPanel() { ShareSheet::SetPresenter(Show); }

}  // namespace q
