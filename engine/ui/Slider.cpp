/*
 * Holds one number within a range, draws it by moving the anchors of the fill and handle, and
 * turns presses, drags and wheel notches back into that number. Input becomes a 0..1 position,
 * goes through SetNormalizedValue and ends in Set, which cleans the number, refreshes the visuals
 * and then raises the event. The range and direction are read afresh on each call, so
 * UpdateVisuals has to run after they change.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/GameObject.h"

namespace q {
namespace {
bool Reversed(Slider::Direction d) {
    return d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom;
}
bool Vertical(Slider::Direction d) {
    return d == Slider::Direction::BottomToTop || d == Slider::Direction::TopToBottom;
}
}  // namespace

float Slider::Clean(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN would pass through the clamp and compare unequal to itself, so Set would report a change
    // every time.
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    v = Clean(v);
    // Compared after cleaning: with whole numbers on 0..10, dragging from 3.2 to 3.4 stays 3 and
    // raises nothing.
    bool changed = v != value_;
    value_ = v;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t) { SetValue(Lerp(minValue, maxValue, Clamp01(t))); }

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    int axis = Vertical(direction) ? 1 : 0;
    bool rev = Reversed(direction);
    auto setAxis = [axis](Vector2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
    if (fillRect) {
        // Reversed, the fill grows from the far end: t = 0.25 spans 0.75 to 1.
        setAxis(fillRect->anchorMin, rev ? 1 - t : 0);
        setAxis(fillRect->anchorMax, rev ? 1 : t);
    }
    if (handleRect) {
        setAxis(handleRect->anchorMin, rev ? 1 - t : t);
        setAxis(handleRect->anchorMax, rev ? 1 - t : t);
    }
}

Transform* Slider::Track() const {
    // The handle's anchors are fractions of its parent, so measuring there makes pointer and
    // handle positions agree.
    if (handleRect && handleRect->parent()) return handleRect->parent();
    if (fillRect && fillRect->parent()) return fillRect->parent();
    return transform();
}

bool Slider::TrackPosition(Vector2 canvasPos, float& t) const {
    Transform* track = Track();
    if (!track) return false;
    Vector3 local = track->InverseTransformPoint({canvasPos.x, canvasPos.y, 0});
    Rect r = track->rect();
    float len = Vertical(direction) ? r.height : r.width;
    if (len <= 0) return false;
    t = Vertical(direction) ? (local.y - r.y) / len : (local.x - r.x) / len;
    if (Reversed(direction)) t = 1 - t;
    return true;
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    dragOffset_ = 0;
    float t;
    if (!TrackPosition(e.position, t)) return;
    // A press on the handle keeps it where it is; anywhere else the value jumps to the pointer.
    if (handleRect) {
        Vector3 local = handleRect->InverseTransformPoint({e.position.x, e.position.y, 0});
        if (handleRect->rect().Contains(local.xy())) {
            // Handle at 0.5 pressed at 0.47 stores 0.03; dragging to 0.6 then gives 0.63, without
            // a jump.
            dragOffset_ = normalizedValue() - t;
            return;
        }
    }
    SetNormalizedValue(t);
}

void Slider::OnDrag(const PointerEventData& e) {
    if (!IsInteractable()) return;
    float t;
    if (TrackPosition(e.position, t)) SetNormalizedValue(t + dragOffset_);
}

void Slider::OnScroll(float notches) {
    if (!IsInteractable() || notches == 0) return;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    SetNormalizedValue(normalizedValue() + (reversed ? -notches : notches) * scrollStep);
}

}  // namespace q
