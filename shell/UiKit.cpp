/*
 * Builds the common UI pieces in code, from bare rectangles up to buttons, popup frames and the
 * balance plate. Box and Fill create the objects, one at a fixed size and the other stretched over
 * its parent, and the other builders add images, text and buttons on top. Pictures and labels are
 * made deaf to presses so that they don't cover the controls around them, while blockers and popup
 * frames catch presses on purpose. Callers get back the component or object they are likely to
 * adjust further.
 */
#include "shell/UiKit.h"

#include "engine/Assets.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace q::ui {
namespace {
const char* ButtonSprite(ButtonStyle s) {
    switch (s) {
        case ButtonStyle::Gold: return "button_gold";
        case ButtonStyle::Navy: return "button_navy";
        case ButtonStyle::Green: return "button_green";
        case ButtonStyle::Red: return "button_red";
    }
    // Reached only by a value outside the enum, which then gets the gold sprite.
    return "button_gold";
}
}  // namespace

GameObject* Canvas(const std::string& name, int sortingOrder) {
    auto* root = GameObject::Create(name);
    root->transform->Stretch();
    // The q:: is needed because inside this namespace plain Canvas names the function, not the
    // component.
    root->AddComponent<q::Canvas>()->sortingOrder = sortingOrder;
    return root;
}

GameObject* Box(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size) {
    auto* o = GameObject::Create(name, parent);
    auto* t = o->transform;
    t->anchorMin = t->anchorMax = anchor;
    // Pivot equals anchor, so pos is the offset between matching points of box and parent. A
    // top-right box at {-24, -24} has its own corner 24 units in from the parent's corner.
    t->pivot = anchor;
    t->anchoredPosition = pos;
    t->sizeDelta = size;
    return o;
}

GameObject* Fill(GameObject* parent, const std::string& name) {
    auto* o = GameObject::Create(name, parent);
    o->transform->Stretch();
    return o;
}

Image* Picture(GameObject* parent, const std::string& name, const std::string& sprite, Vector2 anchor, Vector2 pos,
               Vector2 size, bool sliced) {
    auto* img = Box(parent, name, anchor, pos, size)->AddComponent<Image>();
    img->SetSprite(sprite);
    img->type = sliced ? Image::Type::Sliced : Image::Type::Simple;
    // Pictures ignore presses by default; a caller that wants one to block sets this back to true.
    img->raycastTarget = false;
    return img;
}

Image* FillPicture(GameObject* parent, const std::string& name, const std::string& sprite, Color color) {
    auto* img = Fill(parent, name)->AddComponent<Image>();
    // An empty name leaves the image without a sprite, for a plain fill in the given color.
    if (!sprite.empty()) img->SetSprite(sprite);
    img->color = color;
    img->raycastTarget = false;
    return img;
}

Text* Label(GameObject* parent, const std::string& name, const std::string& text, Vector2 anchor, Vector2 pos,
            Vector2 size, int fontSize, Color color, TextAnchor align, const std::string& font) {
    auto* t = Box(parent, name, anchor, pos, size)->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = align;
    t->font = font;
    t->raycastTarget = false;
    return t;
}

Button* TextButton(GameObject* parent, const std::string& name, const std::string& label, Vector2 anchor,
                   Vector2 pos, Vector2 size, ButtonStyle style, std::function<void()> onClick) {
    auto* obj = Box(parent, name, anchor, pos, size);
    auto* img = obj->AddComponent<Image>();
    img->SetSprite(ButtonSprite(style));
    img->type = Image::Type::Sliced;
    auto* b = obj->AddComponent<Button>();
    b->targetGraphic = img;
    // An empty function is not added, so a button can be built first and wired later.
    if (onClick) b->onClick.Add(std::move(onClick));
    Color textColor = style == ButtonStyle::Gold ? kDarkText : kText;
    // The child's name "Label" is looked up by callers that change the text later, so it must
    // stay.
    auto* t = Label(obj, "Label", label, kCenter, {0, 2}, {size.x - 32, size.y - 8}, 48, textColor);
    t->bestFit = true;
    t->bestFitMinSize = 24;
    // The largest fitted size follows the height: a 520 by 100 button has a 488 by 92 text box and
    // fits between 24 and 50.
    t->bestFitMaxSize = static_cast<int>(size.y * 0.5f);
    return b;
}

Button* IconButton(GameObject* parent, const std::string& name, const std::string& icon, Vector2 anchor, Vector2 pos,
                   std::function<void()> onClick, float size) {
    auto* obj = Box(parent, name, anchor, pos, {size, size});
    auto* img = obj->AddComponent<Image>();
    img->SetSprite(icon);  // the icon sprites are whole round buttons
    img->preserveAspect = true;
    auto* b = obj->AddComponent<Button>();
    b->targetGraphic = img;
    if (onClick) b->onClick.Add(std::move(onClick));
    return b;
}

Image* Blocker(GameObject* parent, const std::string& name) {
    auto* img = Fill(parent, name)->AddComponent<Image>();
    img->SetSprite("blocker");
    img->color = {0, 0, 0, 0.6f};
    img->raycastTarget = true;  // swallows presses meant for what lies below
    return img;
}

GameObject* PopupFrame(GameObject* parent, const std::string& name, const std::string& title, Vector2 size) {
    auto* frame = Box(parent, name, kCenter, {0, 0}, size);
    auto* img = frame->AddComponent<Image>();
    img->SetSprite("popup_frame");
    img->type = Image::Type::Sliced;
    // Presses on the frame's empty areas stop here instead of reaching what lies behind the popup.
    img->raycastTarget = true;
    // The title box is 160 narrower than the frame, 1080 in a 1240 wide one, which keeps it away
    // from a corner button.
    if (!title.empty()) Label(frame, "Title", title, kTop, {0, -36}, {size.x - 160, 96}, 72, kGoldLight);
    return frame;
}

Text* BalancePlate(GameObject* parent, Vector2 anchor, Vector2 pos, const std::string& textName) {
    auto* plate = Picture(parent, "BalancePlate", "balance_plate", anchor, pos, {420, 96}, true);
    Picture(plate->gameObject, "Coin", "coin", kLeft, {8, 0}, {84, 84});
    // The coin ends at 8 + 84 = 92, so the text starts 12 further on, and its 300 width ends 16
    // short of the plate's edge.
    auto* t = Label(plate->gameObject, textName, "0", kLeft, {104, 2}, {300, 88}, 64, kGoldLight,
                    TextAnchor::MiddleLeft);
    t->effect = Text::Effect::Shadow;
    return t;
}

}  // namespace q::ui
