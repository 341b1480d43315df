#pragma once
// Keyboard play at the poker table: Space or Return presses DEAL/DRAW, keys 1 to 5 hold a card. Keys are
// ignored while a popup, the win presentation or a text field has the player's attention.
#include "engine/Behaviour.h"

namespace q {

class PokerKeys : public Behaviour {
public:
    void Update() override;
};

}  // namespace q
