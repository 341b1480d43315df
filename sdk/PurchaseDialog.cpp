// The local store's confirm dialog: the product, its price, and BUY or CANCEL. It survives scene changes so
// a purchase in flight always gets its answer.
#include <string>

#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/PurchaseStore.h"

namespace q {
namespace {
GameObject* Box(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size) {
    auto* o = GameObject::Create(name, parent);
    o->transform->anchorMin = o->transform->anchorMax = o->transform->pivot = anchor;
    o->transform->anchoredPosition = pos;
    o->transform->sizeDelta = size;
    return o;
}

Text* Label(GameObject* parent, const std::string& name, const std::string& s, float y, int size, Color c,
            const char* font = "display") {
    auto* t = Box(parent, name, {0.5f, 0.5f}, {0, y}, {900, static_cast<float>(size) + 24})->AddComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->font = font;
    t->color = c;
    t->alignment = TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    return t;
}

void ButtonAt(GameObject* parent, const std::string& name, const std::string& label, float x, const char* sprite,
              Color textColor, std::function<void()> onClick) {
    auto* obj = Box(parent, name, {0.5f, 0}, {x, 56}, {340, 120});
    auto* img = obj->AddComponent<Image>();
    img->SetSprite(sprite);
    img->type = Image::Type::Sliced;
    auto* b = obj->AddComponent<Button>();
    b->targetGraphic = img;
    b->onClick.Add(std::move(onClick));
    Label(obj, "Label", label, 2, 56, textColor)->transform()->sizeDelta = {320, 100};
}

std::string Title(const Product& p) {
    // "quintaro.coins.150000" reads as "150000 COINS"; any other identifier is shown as it is.
    std::string id = p.definition.id;
    size_t dot = id.find_last_of('.');
    std::string tail = dot == std::string::npos ? id : id.substr(dot + 1);
    bool digits = !tail.empty() && tail.find_first_not_of("0123456789") == std::string::npos;
    return digits ? tail + " COINS" : id;
}

void Show(const Product& product, std::function<void(bool)> answer) {
    if (auto* old = World::Find("PurchaseDialog")) Destroy(old);
    auto* root = GameObject::Create("PurchaseDialog");
    root->transform->Stretch();
    root->AddComponent<Canvas>()->sortingOrder = 950;
    DontDestroyOnLoad(root);
    auto* blocker = GameObject::Create("Blocker", root);
    blocker->transform->Stretch();
    auto* shade = blocker->AddComponent<Image>();
    shade->SetSprite("blocker");
    shade->color = {0, 0, 0, 0.6f};

    auto* frame = Box(root, "PurchaseFrame", {0.5f, 0.5f}, {0, 0}, {1000, 640});
    auto* img = frame->AddComponent<Image>();
    img->SetSprite("popup_frame");
    img->type = Image::Type::Sliced;
    Color gold = Color::Hex("#FFE58A"), white = Color::Hex("#FFFFFF"), grey = Color::Hex("#B8C4D9");
    Label(frame, "Title", "CONFIRM PURCHASE", 232, 72, gold);
    Label(frame, "TxtStoreProduct", Title(product), 110, 88, white);
    Label(frame, "TxtStorePrice",
          product.metadata.localizedPriceString.empty() ? "FREE" : product.metadata.localizedPriceString, 10, 64, gold);
    Label(frame, "TxtStoreNote", "Local test store: nothing is charged.", -80, 32, grey, "text");
    auto once = std::make_shared<bool>(false);
    auto reply = [root, answer, once](bool buy) {
        if (*once) return;
        *once = true;
        Destroy(root);
        answer(buy);
    };
    ButtonAt(frame, "BtnStoreCancel", "CANCEL", -200, "button_navy", white, [reply] { reply(false); });
    ButtonAt(frame, "BtnStoreConfirm", "BUY", 200, "button_gold", Color::Hex("#2A1A00"), [reply] { reply(true); });
}
}  // namespace

void InstallPurchaseDialog() { PurchaseStore::SetPresenter(Show); }

}  // namespace q
