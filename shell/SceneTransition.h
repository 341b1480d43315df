#pragma once
// The full-screen entry transition of the home scene.
#include "engine/GameObject.h"

namespace q {

class LevelManager;

// Builds the entry transition under `root` (a Canvas above everything) and hands its animator and cover to
// the level manager: trigger "First" covers the screen, "Out" uncovers it.
void BuildSceneTransition(GameObject* root, LevelManager* level);

}  // namespace q
