#pragma once
// Boot and routing of the home scene: each time it starts it reports the balance tier's achievement, plays
// the entry transition and starts the home music; its buttons leave for the games.
#include "engine/Behaviour.h"

namespace q {

class Animator;

class LevelManager : public Behaviour {
public:
    Animator* animconvert = nullptr;  // found when the scene starts
    GameObject* bgOverlay = nullptr;
    GameObject* newpopup = nullptr;

    // The tier (1..5) for a balance, or 0 when none applies.
    static int AchievementTier(int coins, bool signedIn);

    void Start() override;

    void VideoPokerScene();
    void BlackJackScene();
    void SlotMachineScene();
    void Slot_scene1();
    void Slot_scene2();
    void HomeScene();

private:
    Routine InLoadScene();
};

}  // namespace q
