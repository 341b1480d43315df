#pragma once

namespace q {

// Builds the "Blackjack" scene.
void BuildBlackjackScene();

}  // namespace q
