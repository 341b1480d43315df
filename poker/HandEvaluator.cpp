#include "poker/HandEvaluator.h"

#include <algorithm>

namespace q {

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

RewardRule RankHand(const std::array<int, 5>& ranks, const std::array<char, 5>& suits) {
    int count[15] = {};
    int lo = 15, hi = 0;
    for (int r : ranks) {
        if (r < 0 || r > 14) return RewardRule::NONE;
        ++count[r];
        lo = std::min(lo, r);
        hi = std::max(hi, r);
    }
    int distinct = 0;
    for (int r = 0; r <= 14; ++r) distinct += count[r] > 0;
    bool oneSuit = suits[1] == suits[0] && suits[2] == suits[0] && suits[3] == suits[0] && suits[4] == suits[0];
    const int cMin = count[lo], cMax = count[hi];
    // Five different ranks spanning four, or ace-two-three-four-five with the ace played low.
    const bool run = distinct == 5 && (hi - lo == 4 || (hi == 14 && count[2] && count[3] && count[4] && count[5]));

    if (oneSuit && hi == 14 && lo == 10) return RewardRule::RF;
    if (oneSuit && run) return RewardRule::SF;
    if (cMin == 4 || cMax == 4) return RewardRule::FOK;
    if ((cMin == 3 && cMax == 2) || (cMin == 2 && cMax == 3)) return RewardRule::FH;
    if (oneSuit) return RewardRule::F;
    if (run) return RewardRule::S;
    const int cMid = 5 - cMin - cMax;
    if (cMid == 0) return RewardRule::NONE;
    // The middle ranks all equal: three of a kind between two odd cards.
    if (cMid == 3) {
        for (int r = lo + 1; r < hi; ++r)
            if (count[r] == 3) return RewardRule::TOK;
    }
    if (distinct == 3) return cMin == 2 || cMax == 2 ? RewardRule::TP : RewardRule::TOK;
    if (distinct == 4) {
        for (int r = 11; r <= 14; ++r)
            if (count[r] == 2) return RewardRule::JOB;
    }
    return RewardRule::NONE;
}

}  // namespace q
