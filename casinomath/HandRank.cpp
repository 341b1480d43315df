/*
 * Builds the look-up tables behind RankHand at compile time. One table covers five different
 * ranks, the other hands with a repeated rank. Entries that do not apply stay 0, which lets
 * RankHand OR the two results.
 */
#include "casinomath/HandRank.h"

#include "casinomath/Cards.h"

namespace cm {

const std::array<const char*, kHandClasses> kHandClassNames = {
    "nothing", "jacks or better", "two pair",       "three of a kind", "straight",
    "flush",   "full house",      "four of a kind", "straight flush",  "royal flush"};

namespace detail {
namespace {

constexpr bool IsRun(unsigned mask) {
    constexpr unsigned kWheel = 0x100F;  // ace, two, three, four, five
    if (mask == kWheel) return true;
    // Isolates the lowest set bit; times 0x1F it gives five adjacent ranks. For 0x1F00 the low bit
    // is 0x100 and the product matches. The wheel needs its own test because its ace sits at bit
    // 12.
    unsigned low = mask & (~mask + 1);
    return mask == low * 0x1F;
}

constexpr RankTables Build() {
    RankTables t{};
    for (int c = 0; c < kDeckSize; ++c) {
        t.bits[c] = 1u << RankOf(c) | 1u << (16 + SuitOf(c));
        // The ace's field starts at bit 36, so the constant must be 64 bits wide.
        t.counts[c] = 1ull << (3 * RankOf(c));
    }
    for (unsigned m = 0; m < (1u << 13); ++m) t.rankCount[m] = static_cast<uint8_t>(__builtin_popcount(m));
    constexpr unsigned kRoyal = 0x1F00;
    for (unsigned m = 0; m < (1u << 13); ++m) {
        if (__builtin_popcount(m) != 5) continue;
        const bool run = IsRun(m);
        t.distinct[0][m] = static_cast<uint8_t>(run ? HandClass::Straight : HandClass::Nothing);
        t.distinct[1][m] = static_cast<uint8_t>(m == kRoyal ? HandClass::RoyalFlush
                                                : run       ? HandClass::StraightFlush
                                                            : HandClass::Flush);
    }
    // Fewer than five ranks: the counts follow from how many ranks there are and how many are odd.
    for (unsigned four = 0; four < 2; ++four)
        for (unsigned high = 0; high < 2; ++high) {
            // Full house and four of a kind both have two ranks with one held an odd number of
            // times; only the four flag separates them.
            auto set = [&](unsigned distinct, unsigned odd, HandClass c) {
                t.paired[PairedKey(distinct, odd, four, high)] = static_cast<uint8_t>(c);
            };
            set(4, 3, high ? HandClass::JacksOrBetter : HandClass::Nothing);  // 2 1 1 1
            set(3, 1, HandClass::TwoPair);                                    // 2 2 1
            set(3, 3, HandClass::ThreeOfAKind);                               // 3 1 1
            set(2, 1, four ? HandClass::FourOfAKind : HandClass::FullHouse);  // 4 1 or 3 2
        }
    return t;
}
}  // namespace

// constinit guarantees compile-time initialisation, so other static initialisers can already rank
// hands.
constinit const RankTables kTables = Build();

}  // namespace detail
}  // namespace cm
