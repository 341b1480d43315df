#pragma once
// Pay-line paths: the row a line crosses on each reel. What a line's symbols pay is SlotPayout's.
#include <cstdint>
#include <string>
#include <vector>

#include "slots/SlotSymbol.h"

namespace q {

enum class LoopMode { Stay = 0, Continue = 1, Loop = 2, PingPong = 3 };

// Absolute row (hidden top rows counted) per reel for a line starting on visible `row`, walking `steps`.
std::vector<int32_t> BuildLinePath(int32_t row, const std::vector<int32_t>& steps, LoopMode mode, int reels,
                                   int hiddenTopRows);

}  // namespace q
