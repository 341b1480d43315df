#pragma once
// A stand-alone button that plays a rewarded video; it stays unusable until Finalize.
#include <cstdint>

#include "engine/Behaviour.h"

namespace q {

class Button;

class RewardVideoButton : public Behaviour {
public:
    int _rewardedCoins = 500;
    Button* _button = nullptr;

    void OnEnable() override;
    void OnDisable() override;
    void Listener_OnButtonClick();
    void Finalize(bool giveReward);

private:
    uint64_t listener_ = 0;
};

}  // namespace q
