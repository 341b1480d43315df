#include "casinomath/HandRank.h"

#include "casinomath/Cards.h"

namespace cm {

const std::array<const char*, kHandClasses> kHandClassNames = {
    "nothing",   "jacks or better", "two pair",       "three of a kind", "straight",
    "flush",     "full house",      "four of a kind", "straight flush",  "royal flush"};

namespace detail {
namespace {

constexpr bool IsRun(unsigned mask) {
    constexpr unsigned kWheel = 0x100F;  // ace, two, three, four, five
    if (mask == kWheel) return true;
    unsigned low = mask & (~mask + 1);
    return mask == low * 0x1F;
}

constexpr RankTables Build() {
    RankTables t{};
    for (int c = 0; c < kDeckSize; ++c) {
        t.rankBit[c] = static_cast<uint16_t>(1u << RankOf(c));
        t.suitBit[c] = static_cast<uint8_t>(1u << SuitOf(c));
        t.rankNibble[c] = uint64_t{1} << (4 * RankOf(c));
    }
    constexpr unsigned kRoyal = 0x1F00;
    for (unsigned m = 0; m < (1u << 13); ++m) {
        if (__builtin_popcount(m) != 5) continue;
        const bool run = IsRun(m);
        t.distinct[0][m] = static_cast<uint8_t>(run ? HandClass::Straight : HandClass::Nothing);
        t.distinct[1][m] = static_cast<uint8_t>(m == kRoyal ? HandClass::RoyalFlush
                                                : run       ? HandClass::StraightFlush
                                                            : HandClass::Flush);
    }
    return t;
}
}  // namespace

constinit const RankTables kTables = Build();

}  // namespace detail
}  // namespace cm
