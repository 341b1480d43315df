#include "services/PrizeWheel_Reward.h"

#include <algorithm>

#include "engine/Transform.h"

namespace q {

void PrizeWheel_Reward::ApplyLayout(float centerAngle, float size, float spread) {
    centerAngle_ = centerAngle;
    size_ = size;
    // Clockwise is a negative turn about z (y up).
    transform()->localEulerAngles = {0, 0, -centerAngle};
    if (_Separator) _Separator->localEulerAngles = {0, 0, size / 2};
    _OnBackgroundSetFillAmount.Invoke(std::clamp((size - spread) / 360.f, 0.f, 1.f));
    SpinningUpdate(0);
}

void PrizeWheel_Reward::SpinningUpdate(float wheelAngle) {
    if (!_Content || _RotateContent) return;
    // Undo the slice's and the wheel's turn.
    _Content->localEulerAngles = {0, 0, centerAngle_ - wheelAngle};
}

}  // namespace q
