#pragma once
// The home screen's controller: the balance, the three home popups (quit, settings, coin shop) flying in and
// out over a blocker, the lucky wheel panel, the game entries, the free-coin video and the leaderboard.
#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/tween/Ease.h"

namespace q {

class Text;

class HomePopup : public Behaviour {
public:
    static constexpr float kFlightSeconds = 0.7f;
    static constexpr const char* kQueueName = "HomePopup";  // its name in the popup queue

    Text* CoinTex = nullptr;
    Text* CoinTex1 = nullptr;
    GameObject* OptionsObj = nullptr;
    GameObject* ExitGameObj = nullptr;
    GameObject* ShopGameObj = nullptr;
    Ease easeTypeGoTo = Ease::InOutBack;
    Transform* target = nullptr;
    GameObject* overlay = nullptr;
    GameObject* SpinObj = nullptr;
    Vector3 oriPos{0, 0, 0};
    bool isOpen = false;

    void Start() override;
    void Update() override;

    // Opens the popup, or closes whatever is open (also while it is still flying back).
    void Move(Transform* popup);
    void VideoPokerScene();
    void BlackJackScene();
    void SpinScene();
    void CloseLuckyWheel();
    void SpinToHomeScene();
    void ShowRewardedVideo();
    void ShowLeaderBoard();
    // The quit popup's confirmation.
    void QuitGame();
};

}  // namespace q
