#pragma once
// The 52-card deck: thirteen ranks of Heart, Spade, Diamond and Club, in that order, each card once.
#include "blackjack/CardDeck.h"

namespace q {

class DeckStandard : public CardDeck {
public:
    CardAtlas* Atlas = nullptr;
    CardStock* Stock = nullptr;

    void Initialize() override;
};

}  // namespace q
