#pragma once
// Per-object index of the UI components, so the per-frame walk finds an object's graphics, group, mask,
// canvas and input handlers with one look-up instead of casting every component.
#include <vector>

namespace q {

class GameObject;
class Graphic;
class CanvasGroup;
class RectMask;
class Canvas;
class Selectable;
class PointerHandler;

struct UINode {
    std::vector<Graphic*> graphics;  // in attach order (drawing order within the object)
    CanvasGroup* group = nullptr;
    RectMask* mask = nullptr;
    Canvas* canvas = nullptr;
    Selectable* selectable = nullptr;
    PointerHandler* pointer = nullptr;
    bool Empty() const { return graphics.empty() && !group && !mask && !canvas && !selectable && !pointer; }
};

class UIRegistry {
public:
    static const UINode* Find(const GameObject* obj);
    static UINode& Get(const GameObject* obj);
    // Drops the node when nothing is left in it.
    static void Release(const GameObject* obj);
};

}  // namespace q
