/*
 * Draws card names from a deck, at random unless faces have been queued. Both draw methods answer
 * an empty deck with "" before they look at the queue, so a queued face survives such a call.
 */
#include "poker/CardDraw.h"

#include <algorithm>

#include "casinomath/Deal.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace q {

// A queued face is used up even when the deck lacks it, so the next draw moves on to the face
// after it. `index` is written only when the result is true.
bool CardDraw::TakeQueued(const std::vector<std::string>& deck, size_t& index) {
    if (queued_.empty()) return false;
    std::string want = std::move(queued_.front());
    queued_.pop_front();
    auto it = std::find(deck.begin(), deck.end(), want);
    if (it == deck.end()) {
        // Dealt already this round: a card never shows twice, so this draw falls back to chance.
        Debug::LogWarning("queued card " + want + " is not in the deck; drawing at random");
        return false;
    }
    index = static_cast<size_t>(it - deck.begin());
    return true;
}

std::string CardDraw::TakeFrom(std::vector<std::string>& deck) {
    if (deck.empty()) return {};
    size_t i = 0;
    return TakeQueued(deck, i) ? cm::TakeAt(deck, i) : cm::TakeAtRandom(deck, Random::Below);
}

std::string CardDraw::PickFrom(const std::vector<std::string>& deck) {
    if (deck.empty()) return {};
    size_t i = 0;
    // The empty-deck return above keeps the bound at one or more.
    if (!TakeQueued(deck, i)) i = Random::Below(static_cast<uint32_t>(deck.size()));
    return deck[i];
}

void CardDraw::QueueNext(std::vector<std::string> faces) {
    queued_.clear();
    for (auto& f : faces) queued_.push_back(std::move(f));
}

void CardDraw::ClearQueue() { queued_.clear(); }

size_t CardDraw::Queued() { return queued_.size(); }

}  // namespace q
