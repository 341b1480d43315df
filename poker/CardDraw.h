#pragma once
// Every card the poker table or the double-up card turns comes from here: uniformly at random, unless a
// scripted run has queued the next faces (so a run can play a known hand).
#include <deque>
#include <string>
#include <vector>

#include "engine/SceneStatic.h"

namespace q {

class CardDraw {
public:
    // Takes one card out of `deck` (a queued face when it is still there) and returns its name; "" when the
    // deck is empty.
    static std::string TakeFrom(std::vector<std::string>& deck);
    // Picks one card of `deck` without removing it.
    static std::string PickFrom(const std::vector<std::string>& deck);

    // Faces the next draws return, in order (replacing any still queued); afterwards draws are random again.
    static void QueueNext(std::vector<std::string> faces);
    static void ClearQueue();
    static size_t Queued();

private:
    static bool TakeQueued(const std::vector<std::string>& deck, size_t& index);
    static inline SceneStatic<std::deque<std::string>> queued_;
};

}  // namespace q
