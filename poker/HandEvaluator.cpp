/*
 * Converts between face names and rank/suit pairs, and ranks five cards through the casino-math
 * library. RankHand validates each card, packs it into the library's card number with the help of
 * SuitIndex, and casts the returned hand class straight to RewardRule. That cast is why the two
 * enums are compared at compile time before anything else.
 */
#include "poker/HandEvaluator.h"

#include "casinomath/Cards.h"
#include "casinomath/HandRank.h"

namespace q {

// The pay rules are the casino-math hand classes under the game's names.
static_assert(static_cast<int>(RewardRule::JOB) == static_cast<int>(cm::HandClass::JacksOrBetter));
// Renumbering either enum at one of the asserted values stops the build, before the cast in
// RankHand could name the wrong hand.
static_assert(static_cast<int>(RewardRule::RF) == static_cast<int>(cm::HandClass::RoyalFlush));
static_assert(static_cast<int>(RewardRule::FH) == static_cast<int>(cm::HandClass::FullHouse));

// Writes `out` only on success. "10_h" gives rank 10 and 'h'; "1_s" passes the digit test but
// fails the range check, since the ace is 14.
bool ParseCardName(std::string_view name, CardId& out) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    auto suitLetter = [](char c) { return c == 's' || c == 'c' || c == 'd' || c == 'h'; };
    int rank = 0;
    char suit = 0;
    // Four characters: a two-digit rank; three: one digit. The separator is neither a digit nor a suit.
    if (name.size() == 4) {
        if (!digit(name[0]) || !digit(name[1])) return false;
        rank = (name[0] - '0') * 10 + (name[1] - '0');
        if (rank < 10) return false;  // no leading zero
        if (digit(name[2]) || suitLetter(name[2])) return false;
        suit = name[3];
    } else if (name.size() == 3) {
        if (!digit(name[0])) return false;
        rank = name[0] - '0';
        if (digit(name[1]) || suitLetter(name[1])) return false;
        suit = name[2];
    } else {
        return false;
    }
    if (rank < 2 || rank > 14 || !suitLetter(suit)) return false;
    out = {rank, suit};
    return true;
}

std::string CardName(CardId card) { return std::to_string(card.rank) + "_" + std::string(1, card.suit); }

// Built on the first call and kept, so the reference stays valid. "2_s" is at 0, "14_s" at 12,
// "2_c" at 13.
const std::array<std::string, 52>& AllCardNames() {
    static const std::array<std::string, 52> names = [] {
        std::array<std::string, 52> n;
        const char suits[] = {'s', 'c', 'd', 'h'};
        size_t i = 0;
        for (char s : suits)
            for (int r = 2; r <= 14; ++r) n[i++] = CardName({r, s});
        return n;
    }();
    return names;
}

bool IsBlack(char suit) { return suit == 's' || suit == 'c'; }

int SuitIndex(char suit) {
    switch (suit) {
        case 's':
            return 0;
        case 'c':
            return 1;
        case 'd':
            return 2;
        case 'h':
            return 3;
        default:
            return -1;
    }
}

RewardRule RankHand(const std::array<int, 5>& ranks, const std::array<char, 5>& suits) {
    std::array<int, 5> cards{};
    uint64_t seen = 0;
    for (size_t i = 0; i < 5; ++i) {
        const int suit = SuitIndex(suits[i]);
        // Only the 52 faces of one deck make a hand; anything else pays nothing.
        if (ranks[i] < 2 || ranks[i] > 14 || suit < 0) return RewardRule::NONE;
        cards[i] = cm::MakeCard(ranks[i] - 2, suit);
        // `seen` holds one bit per card number. The shift binds before the &, so this asks whether
        // the same card came earlier in the hand.
        if (seen >> cards[i] & 1) return RewardRule::NONE;
        seen |= uint64_t{1} << cards[i];
    }
    return static_cast<RewardRule>(cm::RankHand(cards));
}

}  // namespace q
