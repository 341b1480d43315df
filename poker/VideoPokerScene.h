#pragma once

namespace q {

// Builds the "JackOrBetter" scene.
void BuildVideoPokerScene();

}  // namespace q
