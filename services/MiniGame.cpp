/*
 * Keeps the list of prizes found among the children of `_Rewards` and draws one by weight.
 * Enabling the object normally runs SetupGame, which refills the list, filters it and only then
 * calls ApplyLayout, so a subclass lays out just the prizes that can be drawn. A round starts
 * through TryPlayingRound, directly or by way of the controller.
 */
#include "services/MiniGame.h"

#include <cmath>

#include "casinomath/Wheel.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "services/MiniGame_Controller.h"
#include "services/MiniGame_Reward.h"

namespace q {

void MiniGame::OnEnable() {
    if (_SetupGameOnEnable) SetupGame();
}

void MiniGame::SetupGame() {
    mRewards.clear();
    if (_Rewards)
        for (auto& child : _Rewards->gameObject->children())
            if (auto* r = child->GetComponent<MiniGame_Reward>()) mRewards.push_back(r);
    FilterRewards();
    ApplyLayout();
}

void MiniGame::FilterRewards() {
    std::erase_if(mRewards, [](MiniGame_Reward* r) {
        if (!r->gameObject->activeSelf()) return true;
        // NaN compares false with everything, so `< 0` alone would let it through; isfinite
        // catches it.
        if (!std::isfinite(r->Probability) || r->Probability < 0) {
            Debug::LogError("mini game prize " + r->gameObject->name + ": weight must be 0 or more, got " +
                            std::to_string(r->Probability));
            return true;
        }
        return false;
    });
}

bool MiniGame::TryPlayingRound() {
    if (_Controller) return _Controller->PlayRound(this);
    StartRound();
    return true;
}

void MiniGame::StartRound() { _OnStart.Invoke(); }

float MiniGame::TotalProbability() const {
    float total = 0;
    // Weights changed after setup bypass FilterRewards, hence the second guard against negative
    // ones.
    for (auto* r : mRewards) total += r->Probability > 0 ? r->Probability : 0;
    return total;
}

MiniGame_Reward* MiniGame::GetRandomReward() const {
    if (mRewards.empty()) return nullptr;
    std::vector<float> weights;
    for (auto* reward : mRewards) weights.push_back(reward->Probability);
    const int i = cm::PickPrize(weights, Random::value());
    // No prize has a weight: each is as likely as the others.
    return mRewards[static_cast<size_t>(i >= 0 ? i : Random::Range(0, NumChoices()))];
}

// Affects later draws only: neither the filter nor the layout runs again here, so slices sized by
// weight keep their old widths until the next ApplyLayout.
void MiniGame::SetRewardPriority(const std::string& name, float probability) {
    for (auto* r : mRewards)
        if (r->gameObject->name == name) r->Probability = probability;
}

}  // namespace q
