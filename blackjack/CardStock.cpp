/*
 * Brings the card's numbers into range in order, the size first because the corner limits derive
 * from it.
 */
#include "blackjack/CardStock.h"

#include <algorithm>

#include "engine/Log.h"

namespace q {

void CardStock::Validate() {
    if (Smooth < 0) Smooth = 0;
    if (Size.x < MinSize) Size.x = MinSize;
    if (Size.y < MinSize) Size.y = MinSize;
    // A 2 by 3 card allows corners up to 0.5, and corners below 0.03 set Smooth to 0.
    const float quarter = std::min(Size.x, Size.y) / 4;
    if (CornerSize > quarter) CornerSize = quarter;
    if (CornerSize < std::max(Size.x, Size.y) * 0.01f) Smooth = 0;
    if (Paper.empty()) Debug::LogError("Paper must be set to a valid shape from your atlas.");
    if (TwoSided && Back.empty()) Debug::LogError("Back must be set to a valid shape from your atlas.");
}

}  // namespace q
