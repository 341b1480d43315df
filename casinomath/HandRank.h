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
    uint16_t rankBit[64];            // bit of the card's rank
    uint8_t suitBit[64];             // bit of the card's suit
    uint64_t rankNibble[64];         // 1 in the card's rank nibble: sums count cards per rank
    uint8_t distinct[2][1 << 13];    // [flush][rank mask] for five different ranks
};
extern const RankTables kTables;
inline constexpr uint16_t kHighPairRanks = 0x1E00;         // jacks, queens, kings, aces
inline constexpr uint64_t kFourNibbles = 0x4444444444444;  // a rank held four times
}  // namespace detail

// Five different cards 0..51 (see Cards.h).
inline HandClass RankHand(int c0, int c1, int c2, int c3, int c4) {
    const auto& t = detail::kTables;
    const unsigned mask = t.rankBit[c0] | t.rankBit[c1] | t.rankBit[c2] | t.rankBit[c3] | t.rankBit[c4];
    const int distinct = __builtin_popcount(mask);
    if (distinct == 5) {
        const bool flush = (t.suitBit[c0] & t.suitBit[c1] & t.suitBit[c2] & t.suitBit[c3] & t.suitBit[c4]) != 0;
        return static_cast<HandClass>(t.distinct[flush][mask]);
    }
    // Ranks held an odd number of times.
    const unsigned odd = t.rankBit[c0] ^ t.rankBit[c1] ^ t.rankBit[c2] ^ t.rankBit[c3] ^ t.rankBit[c4];
    if (distinct == 4) return (mask & ~odd & detail::kHighPairRanks) ? HandClass::JacksOrBetter : HandClass::Nothing;
    if (distinct == 3) return __builtin_popcount(odd) == 1 ? HandClass::TwoPair : HandClass::ThreeOfAKind;
    const uint64_t sum = t.rankNibble[c0] + t.rankNibble[c1] + t.rankNibble[c2] + t.rankNibble[c3] + t.rankNibble[c4];
    return (sum & detail::kFourNibbles) ? HandClass::FourOfAKind : HandClass::FullHouse;
}

inline HandClass RankHand(const std::array<int, 5>& c) { return RankHand(c[0], c[1], c[2], c[3], c[4]); }

// Class of five different ranks given as a 13-bit mask, with or without a flush.
inline HandClass RankDistinct(unsigned rankMask, bool flush) {
    return static_cast<HandClass>(detail::kTables.distinct[flush][rankMask & 0x1FFF]);
}

}  // namespace cm
