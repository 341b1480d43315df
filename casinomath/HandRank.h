#pragma once
// Jacks-or-Better ranking of five distinct cards by table look-up. The classes are numbered like the game's
// pay rules; the ace plays high or low in a straight (no wrap-around).
#include <array>
#include <cstdint>

namespace cm {

enum class HandClass : uint8_t {
    Nothing = 0,
    JacksOrBetter,
    TwoPair,
    ThreeOfAKind,
    Straight,
    Flush,
    FullHouse,
    FourOfAKind,
    StraightFlush,
    RoyalFlush,
};
inline constexpr int kHandClasses = 10;

// Names for reports, best hand last, indexed by HandClass.
extern const std::array<const char*, kHandClasses> kHandClassNames;

namespace detail {
struct RankTables {
    uint32_t bits[64];             // bit of the card's rank (0 ... 12) and of its suit (16 ... 19)
    uint64_t counts[64];           // 1 in the card's rank's three-bit field: five of them add up per rank
    uint8_t rankCount[1 << 13];    // ranks in a mask (a look-up beats a popcount without the instruction)
    uint8_t distinct[2][1 << 13];  // [flush][rank mask] for five different ranks; 0 for fewer
    uint8_t paired[6 * 24];        // by PairedKey for fewer than five ranks; 0 for five
};
// Different ranks, ranks held an odd number of times, a rank held four times, a pair of jacks or better.
constexpr unsigned PairedKey(unsigned distinct, unsigned odd, bool four, bool highPair) {
    return distinct * 24 + odd * 4 + (four ? 2u : 0u) + (highPair ? 1u : 0u);
}
extern const RankTables kTables;
inline constexpr uint16_t kHighPairRanks = 0x1E00;         // jacks, queens, kings, aces
inline constexpr uint64_t kFourInField = 0x4924924924ull;  // the top bit of each rank's three-bit field
}  // namespace detail

// Five different cards 0..51 (see Cards.h). No branches: one of the two look-ups is always Nothing (0).
inline HandClass RankHand(int c0, int c1, int c2, int c3, int c4) {
    const auto& t = detail::kTables;
    const uint32_t b0 = t.bits[c0], b1 = t.bits[c1], b2 = t.bits[c2], b3 = t.bits[c3], b4 = t.bits[c4];
    const unsigned mask = (b0 | b1 | b2 | b3 | b4) & 0x1FFF;
    const unsigned odd = (b0 ^ b1 ^ b2 ^ b3 ^ b4) & 0x1FFF;  // ranks held an odd number of times
    const bool flush = (b0 & b1 & b2 & b3 & b4) >> 16 != 0;
    // Only four of a kind fills a rank's field up to its top bit.
    const bool four =
        ((t.counts[c0] + t.counts[c1] + t.counts[c2] + t.counts[c3] + t.counts[c4]) & detail::kFourInField) != 0;
    const unsigned shape =
        detail::PairedKey(t.rankCount[mask], t.rankCount[odd], four, (mask & ~odd & detail::kHighPairRanks) != 0);
    return static_cast<HandClass>(t.distinct[flush][mask] | t.paired[shape]);
}

inline HandClass RankHand(const std::array<int, 5>& c) { return RankHand(c[0], c[1], c[2], c[3], c[4]); }

// Class of five different ranks given as a 13-bit mask, with or without a flush.
inline HandClass RankDistinct(unsigned rankMask, bool flush) {
    return static_cast<HandClass>(detail::kTables.distinct[flush][rankMask & 0x1FFF]);
}

}  // namespace cm
