/*
 * Turns a line's start row and its steps into one row per reel, with the loop mode deciding what
 * follows when the steps run out.
 */
#include "slots/SlotLine.h"

#include <algorithm>

namespace q {

std::vector<int32_t> BuildLinePath(int32_t row, const std::vector<int32_t>& stepsIn, LoopMode mode, int reels,
                                   int hiddenTopRows) {
    std::vector<int32_t> steps = stepsIn;
    // An empty list becomes one flat step, so the reads below always find an element.
    if (steps.empty()) steps.push_back(0);
    std::vector<int32_t> paths;
    int32_t c = row;
    int32_t d = 1;
    size_t n = 0;
    for (int i = 0; i < reels; ++i) {
        paths.push_back(c + hiddenTopRows);
        if (n >= steps.size()) {
            switch (mode) {
                case LoopMode::Stay:
                    steps = {0};
                    break;
                case LoopMode::Continue:
                    steps = {steps.back()};
                    break;
                case LoopMode::Loop:
                    break;
                case LoopMode::PingPong:
                    // Reversing both order and sign retraces the way: row 0, steps 1, 1 and two
                    // hidden rows give 2, 3, 4, 3, 2.
                    std::reverse(steps.begin(), steps.end());
                    d = -d;
                    break;
            }
            n = 0;
        }
        c += steps[n] * d;
        ++n;
    }
    return paths;
}

}  // namespace q
