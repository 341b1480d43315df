#pragma once
// The blackjack table's deck as card numbers, dealt the way the table deals it: refilled in its composition
// order before every deal, shuffled with the table's shuffle, then taken from the end of the pile.
#include <vector>

#include "casinomath/Deal.h"

namespace cm::bj {

// Card c (0 ... 51) in composition order: hearts, spades, diamonds, clubs, each ace, two ... ten, jack,
// queen, king. Its blackjack value: 1 for an ace, 10 for a ten or a court card.
constexpr int ValueOf(int card) { return card % 13 < 10 ? card % 13 + 1 : 10; }

struct TablePile {
    std::vector<int> cards;

    void Refill() {
        cards.resize(52);
        for (int c = 0; c < 52; ++c) cards[static_cast<size_t>(c)] = c;
    }
    template <class Below>
    void Shuffle(Below&& below) {
        cm::Shuffle(cards, below);
    }
    // The top card; the pile never runs out in one round (a round uses far fewer than 52).
    int Pop() {
        const int c = cards.back();
        cards.pop_back();
        return c;
    }
};

}  // namespace cm::bj
