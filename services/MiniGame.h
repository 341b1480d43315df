#pragma once
// The generic mini game: a list of prizes (the MiniGame_Reward children of `_Rewards`), a weighted draw
// among them, and rounds that a MiniGame_Controller may drive.
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Event.h"

namespace q {

class MiniGame_Controller;
class MiniGame_Reward;

class MiniGame : public Behaviour {
public:
    MiniGame_Controller* _Controller = nullptr;
    Transform* _Rewards = nullptr;
    bool _SetupGameOnEnable = true;
    Event<> _OnStart;
    std::vector<MiniGame_Reward*> mRewards;

    void OnEnable() override;

    // Builds the prize list from the children of `_Rewards` and lays them out.
    virtual void SetupGame();
    virtual void ApplyLayout() {}
    // With a controller the controller decides; without one the round starts at once.
    bool TryPlayingRound();
    virtual void StartRound();
    virtual void CancelRound() {}
    // A prize drawn by weight; nullptr when there is none.
    MiniGame_Reward* GetRandomReward() const;
    int NumChoices() const { return static_cast<int>(mRewards.size()); }
    // Sets the weight of the prize whose object is named `name`.
    void SetRewardPriority(const std::string& name, float probability);
    // Sum of the prizes' weights (negative weights count as 0).
    float TotalProbability() const;

protected:
    // Keeps only usable prizes (active, with a finite weight of 0 or more); bad ones are logged.
    virtual void FilterRewards();
};

}  // namespace q
