#pragma once
// Lights the double-up pick the player has made, until the card is turned.
#include <utility>
#include <vector>

#include "engine/Behaviour.h"
#include "poker/DoubleUp.h"

namespace q {

class PickMarker : public Behaviour {
public:
    std::vector<std::pair<kindChose, GameObject*>> marks;  // a frame over each pick button
    void LateUpdate() override;
};

}  // namespace q
