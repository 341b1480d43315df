#pragma once
// Routes the frame's pointer events to the top-most raycast target under the pointer (reverse drawing
// order), bubbling to the nearest object with a Button, Slider, InputField or PointerHandler. A control whose
// art is smaller than a thumb also takes presses within a thumb's reach of it (`kThumbPoints` on the screen
// now), unless the press lands on another control's own art; between reaches the nearest control wins. A
// click is a press and a release on the same object; each pointer (mouse 0, fingers 1..) is tracked on its own.
// Text and key events go to the focused input field.
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Platform.h"

namespace q {

class InputField;

class EventSystem {
public:
    static constexpr float kDragThreshold = 10;  // canvas pixels before a pointer handler starts dragging
    // The side of the square a press on a control may land in, in points (a browser's CSS pixels).
    static constexpr float kThumbPoints = 44;

    static void Process(const std::vector<InputEvent>& events);

    // Raycast targets whose own rectangles hold a canvas point, top-most first. Inactive objects, disabled
    // graphics, graphics that are no raycast target, groups that do not block raycasts and masks that clip the
    // point are left out.
    static std::vector<GameObject*> RaycastAll(Vector2 canvasPos);
    // The target a press at the point reaches (a control's reach included), or nullptr.
    static GameObject* Raycast(Vector2 canvasPos);
    // The object that takes the events of a hit target: itself or its nearest ancestor with a handler.
    static GameObject* HandlerOf(GameObject* target);

    // True while a button press animation runs or an input field is focused (its caret blinks).
    static bool AnyAnimating();

    static InputField* focused();
    // Forgets pointers and focus (scene changes, tests).
    static void Reset();

private:
    friend class InputField;
    static void SetFocus(InputField* field);
    static void ClearFocus(InputField* field);
};

}  // namespace q
