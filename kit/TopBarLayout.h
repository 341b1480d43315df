#pragma once
// A top bar's controls in two groups: the left one placed left to right from the bar's left edge, the right one
// right to left from its right edge, each `kSpacing` from the one before. A control a stray thumb must not
// reach (quit) keeps `kThumbGap` from the controls beside it. Builders append to a group in the order the
// controls stand from the edge; nothing else places them.
#include <functional>
#include <string>

#include "engine/Component.h"
#include "kit/UiKit.h"

namespace q {

class GameObject;

namespace ui {

enum class BarSide { Left, Right };
enum class BarItem {
    Art,        // takes no presses (the logo)
    Control,    // a button
    KeptApart,  // a button a press meant for its neighbour must not land on
};

// On the bar, made by the first item appended.
class TopBarLayout : public Component {
public:
    // From the bar's edge to the first item.
    static constexpr float kEdge = 48;
    static constexpr float kSpacing = 24;
    // Keeps 16 points between the controls at a phone's smallest canvas scale (a third of a point a pixel).
    static constexpr float kThumbGap = 49;

    // Places `item` (already sized) next in its group.
    void Append(BarSide side, GameObject* item, BarItem kind = BarItem::Control);

private:
    struct Group {
        float next = kEdge;  // the edge of the next item, from the bar's edge
        bool empty = true;
        BarItem last = BarItem::Art;
    };
    Group left_, right_;
};

// Builders of the bar's items, appended to `side` of `bar` (made by ui::TopBar).
Button* BarIcon(GameObject* bar, BarSide side, const std::string& name, const std::string& icon,
                std::function<void()> onClick, BarItem kind = BarItem::Control);
Button* BarTextButton(GameObject* bar, BarSide side, const std::string& name, const std::string& label, Vector2 size,
                      ButtonStyle style, std::function<void()> onClick);
Image* BarPicture(GameObject* bar, BarSide side, const std::string& name, const std::string& sprite, Vector2 size);

}  // namespace ui
}  // namespace q
