#pragma once
// Shared screen motions of the shell: the popup flight (a popup rests off screen and flies to its open place
// and back, 0.7 s with in-out-back, over a blocker) and the full-screen entry transition of the home scene.
#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/tween/Tween.h"

namespace q {

class LevelManager;

class PopupFlight : public Behaviour {
public:
    static constexpr float kFlightSeconds = 0.7f;
    GameObject* popup = nullptr;
    GameObject* overlay = nullptr;   // blocker shown while open
    Vector3 restPosition;            // world position where the popup waits
    Vector3 openPosition;            // world position of the open popup
    bool isOpen = false;             // true from the start of the flight in until the flight back has ended

    void Start() override;
    void Toggle();

private:
    TweenHandle flight_;
};

// Builds the entry transition under `root` (a Canvas above everything) and hands its animator and cover to
// the level manager: trigger "First" covers the screen, "Out" uncovers it.
void BuildSceneTransition(GameObject* root, LevelManager* level);

}  // namespace q
