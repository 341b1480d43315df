#pragma once
// A deck: its composition (items, built once) and the draw pile rebuilt from it before every deal. The top
// of the pile is its last element.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "blackjack/CardDef.h"
#include "engine/Behaviour.h"
#include "engine/SceneStatic.h"

namespace q {

class CardDeck : public Behaviour {
public:
    struct DeckItem {
        int32_t Count = 1;
        CardDefPtr Card;
    };

    std::vector<DeckItem> m_itemList;
    std::vector<CardDefPtr> m_cards;

    // Builds the composition; the base deck has none.
    virtual void Initialize() {}
    // Refills the pile from the items, in item order.
    void Reset();
    // Every order of the pile equally likely, from the engine's generator (the simulations use the same code).
    void Shuffle();
    // The top card, taken off the pile; nullptr when the pile is empty.
    CardDefPtr Pop();

    // Scripted runs fix the next cards drawn by name ("K Club", see ParseCardName); a queued card that is
    // not in the pile is skipped and the draw is the top card as usual.
    static void QueueNext(std::vector<std::pair<std::string, std::string>> cards);
    static void ClearQueue();
    static size_t Queued();

private:
    static inline SceneStatic<std::deque<std::pair<std::string, std::string>>> queued_;
};

// "KC", "10H", "AS", "7D" (rank text then H, S, D or C) into rank text and suit name; false otherwise.
bool ParseCardName(const std::string& name, std::string& text, std::string& symbol);

}  // namespace q
