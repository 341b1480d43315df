#pragma once
// The gift popup: every reward that is a gift (the daily gifts, the free-coin videos) is shown and paid here.
// Given an amount it shakes a gift box, swells it, counts the amount up, credits it once, celebrates and
// closes itself. Owners open it, hand it the amount and listen for it to close; they never credit coins.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Event.h"

namespace q {

class Animator;
class Text;

class RewardUIController : public Behaviour {
public:
    // Static: every subscriber hears every popup.
    static inline Event<> RewardUIOpened;
    static inline Event<> RewardUIClosed;

    Transform* animatedGiftBox = nullptr;
    GameObject* congratsText = nullptr;
    GameObject* sunburst = nullptr;
    GameObject* reward = nullptr;  // carries an Animator with the trigger "Reward"
    GameObject* coinIcon = nullptr;
    Text* rewardText = nullptr;
    bool animateReward = true;
    GameObject* rewardUIBG = nullptr;
    bool isRewarding = false;

    static Subscription SubscribeOpened(std::function<void()> fn) { return RewardUIOpened.Subscribe(std::move(fn)); }
    static Subscription SubscribeClosed(std::function<void()> fn) { return RewardUIClosed.Subscribe(std::move(fn)); }
    static constexpr const char* kPopupName = "RewardUI";  // its name in the popup queue
    // What every gift button does with the popup `popup` (the object carrying this controller) over its
    // `backdrop`: shows it with `reward` coins (in its turn when another popup is open) and hears it close
    // through the returned subscription (inactive without a popup); or hides it at once.
    static Subscription Show(GameObject* popup, GameObject* backdrop, int reward, std::function<void()> onClosed);
    static void Hide(GameObject* popup, GameObject* backdrop);

    // Ignored while a presentation is locked (that amount is never credited).
    void Reward(int rewardValue);
    void Close();

    void OnDisable() override;
    void OnDestroy() override;

private:
    static Routine Present(RewardUIController* self, int rewardValue);
    void Credit();
    static void Pay(int amount);
    int pending_ = 0;          // the amount of the running presentation
    bool credited_ = true;     // its credit has been made
    std::vector<int> queued_;  // amounts waiting in the popup queue for their turn
};

}  // namespace q
