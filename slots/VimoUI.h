#pragma once
// A slot machine's screen on top of the base screen: sounds for every phase of a spin, the play button's
// lock, line and bet buttons, the pay table, the free-spin look, the win presentation and the money effects.
#include <string>

#include "engine/Math.h"
#include "slots/BaseSlotGameUI.h"

namespace q {

class Button;
class Image;
class Vimo;
struct BalanceInfo;

class VimoUI : public BaseSlotGameUI {
public:
    static constexpr const char* kNoWin = "NO WIN - TRY AGAIN";
    static constexpr const char* kNoWinThisSpin = "NO WIN THIS SPIN";
    Vimo* vimo = nullptr;
    Color freeSpinBG{0.75f, 0.6f, 1.0f, 1};
    Color freeSpinBGSlot{1.0f, 0.85f, 0.4f, 1};
    Image* background = nullptr;
    Image* backgroundSlot = nullptr;
    Button* buttonPlay = nullptr;
    GameObject* payTable = nullptr;
    GameObject* bonusPanel = nullptr;
    Text* textWin = nullptr;         // the WIN meter above the reels: rolls up to the round's total
    Text* textWinLine = nullptr;     // what the last hit was
    Text* playLabel = nullptr;       // SPIN, or STOP while a press stops the reels
    GameObject* skipArea = nullptr;  // over the reels while a presentation can be skipped with a tap
    // Where floating amounts and the symbols' balloons appear: beside the reel window, never over it.
    float sideColumnX = 760;

    void Initialize() override;
    void OnActivated() override;
    void OnRoundStart() override;
    void OnReelStart(Reel* reel) override;
    void OnReelStop(Reel* reel) override;
    void OnRoundComplete() override;
    void OnProcessHit(HitInfo* hit) override;
    void ToggleFreeSpin(bool enable) override;
    void RefreshMoney() override {}
    bool SetBet(int32_t index) override;
    bool EnableNextLine() override;
    bool DisableCurrentLine() override;
    void TogglePayTable();
    void ToggleShop() {}
    void OnAddBalance(const BalanceInfo& info);
    void Update() override;

    // What a spin press would do now: spin (or beep), stop the reels, or skip the presentation.
    bool PlayWouldAct() const;
    // Bet and lines cannot change while free spins are pending or playing.
    bool StakeLocked() const;

private:
    void RollMeter();
    int32_t roundWin_ = 0;
    float meterShown_ = 0;
    int moneyEffects_ = 0;  // staggers the floating amounts so that they never overlap
};

}  // namespace q
