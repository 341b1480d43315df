#pragma once
// How the card games deal, apart from where their numbers come from: the tables pass the engine's generator,
// the simulations and the fairness suite their own. `below(n)` is a whole number uniform in [0, n) without
// modulo bias.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace cm {

// Fisher-Yates: position i takes one of the cards at i ... n-1, so each of the n! orders is equally likely.
// (Drawing over the whole pile for every position cannot be: n^n equally likely draw sequences do not spread
// evenly over n! orders, and the cards of the last positions come out measurably skewed.)
template <class T, class Below>
void Shuffle(std::vector<T>& pile, Below&& below) {
    const size_t n = pile.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        const size_t j = i + static_cast<size_t>(below(static_cast<uint32_t>(n - i)));
        if (j != i) std::swap(pile[i], pile[j]);
    }
}

// The card at `i` taken out of the deck; the others keep their order.
template <class T>
T TakeAt(std::vector<T>& deck, size_t i) {
    T card = std::move(deck[i]);
    deck.erase(deck.begin() + static_cast<std::ptrdiff_t>(i));
    return card;
}

// One card out of a non-empty `deck`, each equally likely.
template <class T, class Below>
T TakeAtRandom(std::vector<T>& deck, Below&& below) {
    return TakeAt(deck, static_cast<size_t>(below(static_cast<uint32_t>(deck.size()))));
}

}  // namespace cm
