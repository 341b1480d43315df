#pragma once
// Base of the controls that take pointer input (Button, Slider, InputField): the interactable flag, the
// tint of the target graphic per state, and the pointer callbacks the EventSystem sends.
#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/ui/PointerEventData.h"

namespace q {

class Graphic;

class Selectable : public Behaviour {
public:
    ~Selectable() override;

    bool interactable = true;
    bool dimmed = false;  // drawn as unusable while presses still arrive (a press that does nothing but sound)
    Graphic* targetGraphic = nullptr;  // tinted by state; set by the builder
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.82f, 0.82f, 0.82f, 1};
    Color disabledColor{1, 1, 1, 1};  // the subtree is greyed anyway (below)

    // A control that cannot be used is drawn, with everything under it, at this alpha and saturation.
    static constexpr float kDisabledAlpha = 0.6f;
    static constexpr float kDisabledSaturation = 0.45f;

    // Own flag, active and enabled, and every enclosing CanvasGroup lets it be used.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_ > 0; }
    // Tint of the target graphic given whether the control can be used now.
    Color StateTint(bool usable) const { return !usable ? disabledColor : isPressed() ? pressedColor : normalColor; }

    // Pointer callbacks (EventSystem). The base keeps the pressed state.
    virtual void OnPointerDown(const PointerEventData&) { ++pressed_; }
    virtual void OnPointerUp(const PointerEventData&) {
        if (pressed_ > 0) --pressed_;
    }
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual bool HandlesDrag() const { return false; }
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
    // The mouse wheel over the control, in notches (positive: away from the player).
    virtual void OnScroll(float) {}
    // Extra scale about the pivot while drawing and hit testing (press feedback).
    virtual float PressScale() const { return 1; }

    void OnDisable() override { pressed_ = 0; }

protected:
    void OnAttached() override;
    int pressed_ = 0;
};

}  // namespace q
