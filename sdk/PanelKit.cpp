/*
 * Builds the widgets of the panels from nested boxes: Box places a rectangle, and Label, Frame and
 * BottomButton add their components to one. Overlay makes the parentless root that a panel fills,
 * and destroying that root is how the dialogs close.
 */
#include "sdk/PanelKit.h"

#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace q::panel {

GameObject* Box(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size) {
    auto* o = GameObject::Create(name, parent);
    // Both anchors meet in one point, so sizeDelta is the full size. With anchor {0.5, 0} and pos
    // {-200, 56}, the bottom edge sits 56 above the parent's and its middle 200 left of centre.
    o->transform->anchorMin = o->transform->anchorMax = o->transform->pivot = anchor;
    o->transform->anchoredPosition = pos;
    o->transform->sizeDelta = size;
    return o;
}

Text* Label(GameObject* parent, const std::string& name, const std::string& text, Vector2 pos, Vector2 size, int px,
            Color color, const char* font) {
    auto* t = Box(parent, name, {0.5f, 0.5f}, pos, size)->AddComponent<Text>();
    t->text = text;
    t->fontSize = px;
    t->font = font;
    t->color = color;
    t->alignment = TextAnchor::MiddleCenter;
    // Otherwise the text over a button would take the press meant for it.
    t->raycastTarget = false;
    return t;
}

GameObject* Overlay(const std::string& name, int sortingOrder) {
    auto* root = GameObject::Create(name);
    root->transform->Stretch();
    root->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    auto* blocker = GameObject::Create("Blocker", root);
    blocker->transform->Stretch();
    auto* shade = blocker->AddComponent<Image>();
    shade->SetSprite("blocker");
    shade->color = {0, 0, 0, 0.6f};
    shade->coversScreen = true;
    return root;
}

GameObject* Frame(GameObject* parent, const std::string& name, Vector2 size, const char* sprite) {
    auto* frame = Box(parent, name, {0.5f, 0.5f}, {0, 0}, size);
    auto* img = frame->AddComponent<Image>();
    img->SetSprite(sprite);
    img->type = Image::Type::Sliced;
    return frame;
}

Button* BottomButton(GameObject* parent, const std::string& name, const std::string& label, Vector2 pos, Vector2 size,
                     const char* sprite, Color textColor, std::function<void()> onClick) {
    auto* obj = Box(parent, name, {0.5f, 0}, pos, size);
    auto* img = obj->AddComponent<Image>();
    img->SetSprite(sprite);
    img->type = Image::Type::Sliced;
    auto* b = obj->AddComponent<Button>();
    b->targetGraphic = img;
    // An empty function is not added, since calling one would throw.
    if (onClick) b->onClick.Add(std::move(onClick));
    // The text scales with the height: 120 gives 55 px in a box 104 high.
    Label(obj, "Label", label, {0, 2}, {size.x - 20, size.y - 16}, static_cast<int>(size.y * 0.46f), textColor);
    return b;
}

}  // namespace q::panel
