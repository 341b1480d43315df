#pragma once
// A slider: a value from minValue to maxValue shown by a fill rectangle and a handle (children whose
// references the builder sets), moved by dragging or by a press that jumps to the pointer.
#include "engine/Event.h"
#include "engine/Transform.h"
#include "engine/ui/Selectable.h"

namespace q {

class Slider : public Selectable {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    Transform* fillRect = nullptr;    // stretched from the start to the value
    Transform* handleRect = nullptr;  // placed at the value inside its parent
    Event<float> onValueChanged;
    float scrollStep = 0.05f;  // of the range, per notch of the mouse wheel

    float value() const { return value_; }
    // Clamps (and rounds with wholeNumbers); raises onValueChanged when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t);
    // Re-applies the value to the fill and handle (after the builder set the references or the range).
    void UpdateVisuals();

    void Start() override { Set(value_, false); }
    void OnPointerDown(const PointerEventData& e) override;
    bool HandlesDrag() const override { return true; }
    void OnDrag(const PointerEventData& e) override;
    // The wheel moves the value a step a notch (away from the player: up).
    void OnScroll(float notches) override;

private:
    float Clean(float v) const;
    void Set(float v, bool notify);
    // Normalised position of a canvas point along the slider's track.
    bool TrackPosition(Vector2 canvasPos, float& t) const;
    Transform* Track() const;
    float value_ = 0;
    float dragOffset_ = 0;  // keeps the handle under the finger when the press began on it
};

}  // namespace q
