/*
 * Keeps a draw pile that is refilled from a fixed composition, mixed, and drawn from the back. A
 * static queue shared by all decks can name the cards that come next, and Pop serves it ahead of
 * the mixed order. Reset has to run before Shuffle, which only reorders what the pile already
 * holds.
 */
#include "blackjack/CardDeck.h"

#include <algorithm>

#include "casinomath/Deal.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace q {

void CardDeck::Reset() {
    m_cards.clear();
    for (const DeckItem& item : m_itemList)
        for (int32_t i = 0; i < item.Count; ++i) m_cards.push_back(item.Card);
}

void CardDeck::Shuffle() { cm::Shuffle(m_cards, Random::Below); }

CardDefPtr CardDeck::Pop() {
    // Checked before the queue, so queued names are not used up by an empty pile.
    if (m_cards.empty()) return nullptr;
    if (!queued_.empty()) {
        auto want = std::move(queued_.front());
        queued_.pop_front();
        // Searches from the top down and swaps the match with the last element, so the pile keeps
        // the same cards. The queued name is spent even when nothing matches.
        auto it = std::find_if(m_cards.rbegin(), m_cards.rend(), [&want](const CardDefPtr& c) {
            return c && c->Text == want.first && c->Symbol == want.second;
        });
        if (it == m_cards.rend())
            Debug::LogWarning("queued card " + want.first + " of " + want.second + " is not in the pile");
        else
            std::iter_swap(it, m_cards.rbegin());
    }
    CardDefPtr top = std::move(m_cards.back());
    m_cards.pop_back();
    return top;
}

void CardDeck::QueueNext(std::vector<std::pair<std::string, std::string>> cards) {
    queued_.clear();
    for (auto& c : cards) queued_.push_back(std::move(c));
}

void CardDeck::ClearQueue() { queued_.clear(); }

size_t CardDeck::Queued() { return queued_.size(); }

bool ParseCardName(const std::string& name, std::string& text, std::string& symbol) {
    if (name.size() < 2) return false;
    switch (name.back()) {
        case 'H':
            symbol = "Heart";
            break;
        case 'S':
            symbol = "Spade";
            break;
        case 'D':
            symbol = "Diamond";
            break;
        case 'C':
            symbol = "Club";
            break;
        default:
            return false;
    }
    // "10H" leaves "10" here. The suit is already written at this point, so callers should use the
    // outputs only after true.
    std::string rank = name.substr(0, name.size() - 1);
    static const char* const kRanks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    for (const char* r : kRanks)
        if (rank == r) {
            text = rank;
            return true;
        }
    return false;
}

}  // namespace q
