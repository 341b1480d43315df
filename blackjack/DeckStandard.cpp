/*
 * Builds the deck's item list suit by suit: the ace, 2 to 10, then the three courts. Atlas and
 * Stock are read while Initialize runs.
 */
#include "blackjack/DeckStandard.h"

#include <string>

namespace q {

void DeckStandard::Initialize() {
    struct Suit {
        const char* symbol;
        const char* prefix;
    };
    static const Suit kSuits[] = {{"Heart", "H-"}, {"Spade", "S-"}, {"Diamond", "D-"}, {"Club", "C-"}};
    static const char* const kCourts[] = {"Jack", "Queen", "King"};
    static const char* const kCourtText[] = {"J", "Q", "K"};
    std::vector<CardDefPtr> cards;
    for (const Suit& s : kSuits) {
        cards.push_back(std::make_shared<CardDef>(Atlas, Stock, "A", s.symbol, 1));
        for (int n = 2; n <= 10; ++n)
            cards.push_back(std::make_shared<CardDef>(Atlas, Stock, std::to_string(n), s.symbol, n));
        for (int c = 0; c < 3; ++c) {
            auto card = std::make_shared<CardDef>(Atlas, Stock, kCourtText[c], s.symbol, 0);
            // Only courts get an image name, such as H-Jack; they pass 0 where the other cards
            // pass their rank.
            card->Image = std::string(s.prefix) + kCourts[c];
            cards.push_back(std::move(card));
        }
    }
    // Replaces the earlier list, so a repeated call still leaves 52 entries.
    m_itemList.assign(cards.size(), {});
    for (size_t i = 0; i < cards.size(); ++i) m_itemList[i] = {1, cards[i]};
}

}  // namespace q
