#pragma once
// Two small buttons: quit the game, and open its store page to rate it.
#include <string>

#include "engine/Behaviour.h"

namespace q {

class QuitRateShareAds : public Behaviour {
public:
    std::string URLRate;

    void QuitGame();
    void RateGame();
    // Only web addresses are opened.
    static bool IsWebAddress(const std::string& url);
};

}  // namespace q
