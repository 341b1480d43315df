#pragma once
// One prize of a mini game: its weight in the draw, and what executing it does.
#include "engine/Behaviour.h"
#include "engine/Event.h"

namespace q {

class MiniGame;

class MiniGame_Reward : public Behaviour {
public:
    float Probability = 1.0f;
    bool _AttachToCaller = false;
    bool _EndGame = false;  // executing it ends the controller's game
    Event<MiniGame_Reward*> _OnRewarded;

    virtual void Execute(MiniGame* game, Transform* parent);
    virtual void Show(Transform* parent);
    virtual void Hide();
    // Called every frame while the game animates, with the game's current angle.
    virtual void SpinningUpdate(float /*angle*/) {}
};

}  // namespace q
