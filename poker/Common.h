#pragma once
// The video poker scene's shared controller: the menu popup and the two animated popups, the free-coin video
// button, the way home, and the state the table's behaviours share (faces, pay multipliers, the deck still
// to be dealt, the held slots, the coin level).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/SceneStatic.h"
#include "poker/PokerMotion.h"

namespace q {

class Animator;
class Button;
class LeaveRound;
class Transform;

class Common : public Behaviour {
public:
    Button* VideoAdsBtn = nullptr;
    GameObject* overlay = nullptr;      // while a win shows or the help is open
    GameObject* menuOverlay = nullptr;  // the menu's own layer
    GameObject* overlayMoney = nullptr;
    std::vector<int32_t> valueOri;   // nine multipliers, top hand first
    std::vector<std::string> CARDS;  // the 52 face sprites
    Ease easeTypeGoTo = Ease::InOutBack;
    Transform* target = nullptr;
    GameObject* OptionsObj = nullptr;
    GameObject* ExitGameObj = nullptr;
    GameObject* TapPlayObj = nullptr;
    bool isOpen = false;
    Vector3 oriPos{0, 0, 0};

    static inline Common* common = nullptr;
    static inline SceneStatic<std::vector<std::string>> cardsOut;
    static inline SceneStatic<std::vector<int>> holdList;
    static inline SceneStatic<int32_t> countNumberBet{0};

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Move(Transform* popup);
    void OpenPopup(Animator* anim);
    void OpenPopupUpDown(Animator* anim);
    void OnOff(GameObject* obj);
    void ShowRewardedVideo();
    void LoadHomeScene();
    // The home button: asks first while a hand is under way (the hand is then finished for the player).
    void LeaveTable();
    LeaveRound* leaveRound = nullptr;
    void QuitGame();
    void IncreaseCount();
};

}  // namespace q
