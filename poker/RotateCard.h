#pragma once
// The round controller of the video poker table: deal, hold, draw, settlement, reset, through the stages of
// StageDealAndDraw. Each card turn is two halves of `time`: the card stands edge-on, changes face, returns.
#include <array>
#include <cstdint>
#include <string>

#include "engine/Behaviour.h"
#include "kit/BetMath.h"
#include "poker/PokerMotion.h"

namespace q {

class Button;
class Text;
class Transform;

enum class StageDealAndDraw : int32_t { none = 0, deal, draw, inprocess, end };

class RotateCard : public Behaviour {
public:
    GameObject* DealBtn = nullptr;
    GameObject* DrawBtn = nullptr;
    GameObject* finger = nullptr;
    GameObject* txtTabDraw = nullptr;
    GameObject* overlayBet = nullptr;
    float time = 1.3f;
    float timeDelay = 0.4f;  // above time - 1 s, so the result reads the last card after it shows its face
    Ease easeTypeGoTo = Ease::InBack;
    std::array<GameObject*, 5> holds{};
    std::string cardZero = "back";
    StageDealAndDraw st = StageDealAndDraw::deal;
    static inline RotateCard* rotateCard = nullptr;
    Text* TutText = nullptr;
    Button* BetButton = nullptr;
    int32_t countClickDraw = 0;
    int32_t roundStake = -1;  // the stake of the round on the table; -1 between rounds

    static constexpr const char* kWelcome = "WELCOME -TAP DEAL TO START!";
    static constexpr const char* kHoldHint = "TAP CARDS TO HOLD. PRESS DRAW TO SHOW RESULT!";
    static constexpr const char* kGoodLuck = "SHOW RESULT- GOOD LUCK!";
    static constexpr const char* kAfterResult = "BETTER LUCK NEXT TIME!!!";

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Draw();                 // the deal and the draw button
    void Hold(GameObject* btn);  // a slot's hold button, named like the slot
    void Show_Bar();
    void Reset();
    Routine FingerActive();

    // Slot n (1 to 5) of the table.
    GameObject* Slot(int n) const;
    bool HoldShown(int n) const;

private:
    Routine ChangeStage(StageDealAndDraw to);
    Routine SHOWTABDRAWPLAY();
    Routine DelayRotation(ObjectHandle slot, int index);
    Routine DelayRotation2(ObjectHandle slot, int index);
    Routine EndRotation();
    void RotateChangeCard(GameObject* slot);
    void Rotate2(GameObject* slot);
    void OnComplete(ObjectHandle slot);
    void OnComplete2(ObjectHandle slot);
    void ShowFace(GameObject* slot, const std::string& sprite);
    static int32_t Balance();
    StakeCheck stakeCheck_;  // a large stake is shown on the hint line before it deals
};

}  // namespace q
