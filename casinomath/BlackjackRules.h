#pragma once
// The rules of the game's blackjack round, shared by the table and by the analysis so both play the same
// game. Card values: 1 for an ace, 2 ... 9, 10 for a ten or a face card.
#include <cstdint>

namespace cm::bj {

struct Total {
    int value = 0;
    bool soft = false;  // an ace counts 11 in value
};

// The total after one more card: an ace counts 11 while that keeps the hand at 21 or under.
constexpr Total AddCard(Total t, int cardValue) {
    int v = cardValue == 1 ? 11 : cardValue;
    if (cardValue == 1) {
        if (t.value + 11 > 21)
            v = 1;
        else
            t.soft = true;
    }
    t.value += v;
    if (t.value > 21 && t.soft) {
        t.value -= 10;
        t.soft = false;
    }
    return t;
}

enum class Verdict : int32_t { DealerDraws, PlayerWins, DealerWins, Push };

// After the player stands: the dealer stops as soon as it is ahead, draws on a tie or below 18 and stands
// from 18; a natural (two cards making 21) beats any other 21. The player's bust is settled before this.
constexpr Verdict Settle(int player, bool playerNatural, int dealer, bool dealerNatural) {
    if (player > 21) return Verdict::DealerWins;
    if (dealer > 21) return Verdict::PlayerWins;
    if (dealer > player) return Verdict::DealerWins;
    if (playerNatural && !dealerNatural) return Verdict::PlayerWins;
    if (dealerNatural && !playerNatural) return Verdict::DealerWins;
    if (dealer < 18) return Verdict::DealerDraws;
    return player == dealer ? Verdict::Push : Verdict::PlayerWins;
}

// What a settled round pays the player per coin staked (even money, a natural included).
constexpr int Payout(Verdict v) { return v == Verdict::PlayerWins ? 1 : v == Verdict::DealerWins ? -1 : 0; }

}  // namespace cm::bj
