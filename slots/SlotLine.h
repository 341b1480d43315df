#pragma once
// Pay-line paths and the chain a line's symbols make, without any scene objects.
#include <cstdint>
#include <string>
#include <vector>

#include "slots/SlotSymbol.h"

namespace q {

enum class LoopMode { Stay = 0, Continue = 1, Loop = 2, PingPong = 3 };

// Absolute row (hidden top rows counted) per reel for a line starting on visible `row`, walking `steps`.
std::vector<int32_t> BuildLinePath(int32_t row, const std::vector<int32_t>& steps, LoopMode mode, int reels,
                                   int hiddenTopRows);

struct ChainResult {
    const Symbol* hitSymbol = nullptr;
    int32_t hitChains = 0;
};

// The chain from the leftmost reel: wilds take the identity of the first normal symbol after them and the
// chain ends at the first symbol that cannot match.
ChainResult ParseChain(const std::vector<const Symbol*>& symbols);

// Whether a chain pays: a symbol that pays at all, on an enabled line, long enough.
inline bool ChainPays(const ChainResult& c, bool lineEnabled) {
    return c.hitSymbol && c.hitSymbol->minChains != -1 && lineEnabled && c.hitChains >= c.hitSymbol->minChains;
}

}  // namespace q
