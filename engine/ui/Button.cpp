/*
 * Eases each button's drawn scale towards a target chosen by two flags, one for a held pointer and
 * one for a scripted click. Pointer and click calls set the flags, and the per-frame update moves
 * the scale.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/Time.h"

namespace q {

std::vector<Button*>& Button::All() {
    static auto* all = new std::vector<Button*>;  // never destroyed (objects may outlive statics at exit)
    return *all;
}

Button::Button() { All().push_back(this); }
Button::~Button() { std::erase(All(), this); }

void Button::Click() {
    if (!IsInteractable()) return;
    // Set before the handlers run, so one that disables the button still gets the pulse cleared by
    // OnDisable.
    pulse_ = true;
    onClick.Invoke();
}

// Exact comparison works because Update clamps onto the target.
bool Button::Animating() const { return isActiveAndEnabled() && scale_ != TargetScale(); }

bool Button::AnyAnimating() {
    return std::any_of(All().begin(), All().end(), [](const Button* b) { return b->Animating(); });
}

void Button::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) holding_ = true;
}

void Button::OnPointerUp(const PointerEventData& e) {
    Selectable::OnPointerUp(e);
    if (!isPressed()) holding_ = false;
}

void Button::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) onClick.Invoke();
}

void Button::Update() {
    // Unscaled: presses animate also while the game is paused.
    if (holding_ && !IsInteractable()) holding_ = false;
    float target = TargetScale();
    // 0.05 over 0.08 s is 0.625 per second, so about five frames at 60 fps.
    float step = (1.f - kPressedScale) / kPressSeconds * Time::unscaledDeltaTime;
    if (scale_ < target)
        scale_ = std::min(target, scale_ + step);
    else if (scale_ > target)
        scale_ = std::max(target, scale_ - step);
    // The pulse lasts until the scale reaches the bottom, so even a quick click shows the full
    // dip.
    if (pulse_ && scale_ <= kPressedScale) pulse_ = false;
}

void Button::OnDisable() {
    Selectable::OnDisable();
    scale_ = 1;
    holding_ = pulse_ = false;
}

}  // namespace q
