#pragma once
// The round controller of the video poker table: deal, hold, draw, settlement, reset, through the stages of
// StageDealAndDraw. Each card turn is two halves of `time`: the card stands edge-on, changes face, returns.
#include <array>
#include <cstdint>
#include <string>

#include "engine/Behaviour.h"
#include "kit/BetMath.h"
#include "poker/PokerData.h"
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
    float timeDelay = 0.4f;    // above time - settleDelay, so the result reads the last card after it shows its face
    float settleDelay = 1.0f;  // from the draw's last turn start to the result
    PokerPace pace, fastPace;  // the table's own pace and FAST's
    Button* fastButton = nullptr;
    Text* fastLabel = nullptr;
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
    // The instruction line after the result says what happened (the hand's own words, see Reward).
    static constexpr const char* kNoWin = "NO WIN - BETTER LUCK NEXT TIME!!!";
    static constexpr const char* kDoubleUpLost = "DOUBLE UP LOST - BETTER LUCK NEXT TIME!!!";
    static constexpr const char* kFastPref = "poker.fast";
    // The instruction line after a paying hand: "FULL HOUSE - YOU WIN 90!".
    static std::string WinLine(const std::string& hand, int32_t win);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Draw();                 // the deal and the draw button
    void Hold(GameObject* btn);  // a slot's hold button, named like the slot
    void Show_Bar();
    // FAST: the cards turn several times quicker; kept across visits.
    void ToggleFast();
    bool Fast() const;
    void Reset();
    Routine FingerActive();
    // Leaving mid-round: the hand is finished at once, as if DRAW were pressed with the cards held now (a
    // win waiting for its double-up answer is taken), and paid.
    bool RoundUnderWay() const { return roundStake >= 0; }
    void FinishForLeave();

    // Slot n (1 to 5) of the table.
    GameObject* Slot(int n) const;
    bool HoldShown(int n) const;
    // No card is turning or waiting for its turn.
    bool CardsLanded() const { return turnsLeft_ == 0; }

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
    void ApplyPace();
    static int32_t Balance();
    int32_t turnsLeft_ = 0;              // card turns started or waiting for their stagger, not yet back face on
    std::array<bool, 5> facePending_{};  // slot n - 1 gets its card at the midpoint of a turn under way
    bool drawPressed_ = false;           // this round's DRAW was pressed
    StakeCheck stakeCheck_;              // a large stake is shown on the hint line before it deals
};

}  // namespace q
