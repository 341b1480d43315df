/*
 * Places top bar items one after another from either edge. Each builder creates its item with a
 * provisional left anchor and zero position, and Append then sets the real ones from the group's
 * running offset. That offset lives in a component on the bar, so separate builder calls continue
 * the same row.
 */
#include "kit/TopBarLayout.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace q::ui {

void TopBarLayout::Append(BarSide side, GameObject* item, BarItem kind) {
    Group& g = side == BarSide::Left ? left_ : right_;
    auto* t = item->transform;
    if (!g.empty) {
        // The wide gap applies only between two controls: a KeptApart button gets 49 beside
        // another button but 24 beside a logo.
        const bool controls = kind != BarItem::Art && g.last != BarItem::Art;
        const bool apart = kind == BarItem::KeptApart || g.last == BarItem::KeptApart;
        g.next += controls && apart ? kThumbGap : kSpacing;
    }
    // The pivot sits on the side the group starts from, so the offset is the item's near edge: a
    // first item 200 wide spans 48 to 248, and the next normally starts at 272.
    t->anchorMin = t->anchorMax = t->pivot = side == BarSide::Left ? kLeft : kRight;
    t->anchoredPosition = {side == BarSide::Left ? g.next : -g.next, 0};
    g.next += t->sizeDelta.x;
    g.empty = false;
    g.last = kind;
}

namespace {
TopBarLayout& LayoutOf(GameObject* bar) {
    auto* layout = bar->GetComponent<TopBarLayout>();
    return layout ? *layout : *bar->AddComponent<TopBarLayout>();
}
}  // namespace

Button* BarIcon(GameObject* bar, BarSide side, const std::string& name, const std::string& icon,
                std::function<void()> onClick, BarItem kind) {
    auto* b = IconButton(bar, name, icon, kLeft, {0, 0}, std::move(onClick));
    LayoutOf(bar).Append(side, b->gameObject, kind);
    return b;
}

Button* BarTextButton(GameObject* bar, BarSide side, const std::string& name, const std::string& label, Vector2 size,
                      ButtonStyle style, std::function<void()> onClick) {
    auto* b = TextButton(bar, name, label, kLeft, {0, 0}, size, style, std::move(onClick));
    LayoutOf(bar).Append(side, b->gameObject);
    return b;
}

Image* BarPicture(GameObject* bar, BarSide side, const std::string& name, const std::string& sprite, Vector2 size) {
    auto* img = Picture(bar, name, sprite, kLeft, {0, 0}, size);
    LayoutOf(bar).Append(side, img->gameObject, BarItem::Art);
    return img;
}

}  // namespace q::ui
