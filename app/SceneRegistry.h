#pragma once
// The five scenes of the game, registered by name: the one place that knows every game.

namespace q {

void RegisterScenes();

}  // namespace q
