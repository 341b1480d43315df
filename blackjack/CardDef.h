#pragma once
// What one playing card is to the table: its rank text and suit (both atlas shape ids), a pattern that gives
// its face layout and its blackjack value, a court picture, and the atlas and stock it is built from. One
// definition is shared by the deck's items, the pile and the card on the table.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Behaviour.h"

namespace q {

class CardAtlas;
class CardStock;

struct CardDef {
    CardAtlas* Atlas = nullptr;
    CardStock* Stock = nullptr;
    std::string Text;     // "A", "2" ... "10", "J", "Q", "K"
    std::string Symbol;   // "Heart", "Spade", "Diamond", "Club"
    int32_t Pattern = 0;  // 0 court card, 1 ace, 2 to 10 that many pips
    std::string Image;    // court picture id; empty for none
    bool FullImage = false;

    CardDef(CardAtlas* atlas, CardStock* stock, std::string text, std::string symbol, int32_t pattern)
        : Atlas(atlas), Stock(stock), Text(std::move(text)), Symbol(std::move(symbol)), Pattern(pattern) {}

    // "K of Club".
    std::string Name() const { return Text + " of " + Symbol; }
};

using CardDefPtr = std::shared_ptr<CardDef>;

// One card described on a scene object.
class CardDefinition : public Behaviour {
public:
    CardDefPtr Data;
};

}  // namespace q
