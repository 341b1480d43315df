#pragma once
// The five scenes of the game, registered by name.

namespace q {

void RegisterScenes();
// The services that outlive scenes; every scene that can come first creates them (copies remove themselves).
void CreateServices();
// The per-scene facades every scene carries (analytics).
void CreateSceneServices();

void BuildHomeScene();

}  // namespace q
