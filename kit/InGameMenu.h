#pragma once
// The in-game top bar's menu popup, shared by the blackjack and slot scenes: it flies from where it rests to
// `target` and back (0.7 s, `easeTypeGoTo`) over `overlay`, showing its settings and quit contents while
// open; the free-coin video button is usable only while a rewarded video is ready.
#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/tween/Ease.h"

namespace q {

class Button;
class Transform;

class InGameMenu : public Behaviour {
public:
    static constexpr const char* kQueueName = "Menu";  // its name in the popup queue (kit/PopupQueue)
    Button* VideoAdsBtn = nullptr;
    GameObject* overlay = nullptr;
    GameObject* OptionsObj = nullptr;
    GameObject* ExitGameObj = nullptr;
    Transform* target = nullptr;
    Ease easeTypeGoTo = Ease::InOutBack;
    bool isOpen = false;
    Vector3 oriPos{0, 0, 0};

    void Update() override;
    void Move(Transform* popup);

protected:
    // Stop a flight still under way before the next one starts.
    bool killRunningFlight = false;
};

}  // namespace q
