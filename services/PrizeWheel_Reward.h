#pragma once
// A slice of the prize wheel: its content (label, picture), its border, and its background's share of the
// circle (for a radial fill).
#include "engine/Event.h"
#include "services/MiniGame_Reward.h"

namespace q {

class PrizeWheel_Reward : public MiniGame_Reward {
public:
    Transform* _Content = nullptr;
    bool _RotateContent = true;  // false: the content stays upright while the wheel turns
    Transform* _Separator = nullptr;
    Event<float> _OnBackgroundSetFillAmount;

    // Places the slice: its middle at `centerAngle` degrees clockwise from the wheel's zero, `size` degrees
    // wide of which `spread` is left empty.
    void ApplyLayout(float centerAngle, float size, float spread);
    void SpinningUpdate(float wheelAngle) override;

    float centerAngle() const { return centerAngle_; }
    float size() const { return size_; }

private:
    float centerAngle_ = 0;
    float size_ = 0;
};

}  // namespace q
