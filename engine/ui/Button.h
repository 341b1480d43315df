#pragma once
// A push button: `onClick` on a press and release over it while it can be used. A press shrinks it to
// 0.95 for 0.08 s (its own small animation, drawn as an extra scale so tweens of its transform stay intact).
#include <vector>

#include "engine/Event.h"
#include "engine/ui/Selectable.h"

namespace q {

class Button : public Selectable {
public:
    Button();
    ~Button() override;

    Event<> onClick;

    static constexpr float kPressedScale = 0.95f;
    static constexpr float kPressSeconds = 0.08f;

    // What a completed press does (scripted runs): the press animation and onClick, if it can be used.
    void Click();

    float PressScale() const override { return scale_; }
    bool Animating() const;
    static bool AnyAnimating();

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;
    void Update() override;
    void OnDisable() override;

private:
    float TargetScale() const { return holding_ || pulse_ ? kPressedScale : 1.f; }
    float scale_ = 1;
    bool holding_ = false;  // a pointer holds it down
    bool pulse_ = false;    // a scripted click: down, then back up
    static std::vector<Button*>& All();
};

}  // namespace q
