#pragma once
// The reel machine's base screen: the money, cost, bet, free-spin and bonus labels and the bet list, kept in
// step with the machine's events.
#include <cstdint>
#include <vector>

#include "engine/Behaviour.h"

namespace q {

class CustomSlot;
class Text;
struct Reel;
struct HitInfo;
struct SlotMode;
struct Line;

class BaseSlotGameUI : public Behaviour {
public:
    CustomSlot* slot = nullptr;
    Text *textMoney = nullptr, *textRoundCost = nullptr, *textBet = nullptr, *textFreeSpin = nullptr,
         *textBonus = nullptr, *textLines = nullptr;
    GameObject *goFreeSpin = nullptr, *goBonus = nullptr;
    std::vector<int32_t> betList{1};
    int32_t betIndex = 0;

    // Subscribes the handlers to `slot` (call once the machine is set).
    void Bind();
    virtual void Initialize();
    virtual void OnActivated() {}
    virtual void OnDeactivated() {}
    virtual void OnRoundStart();
    virtual void OnReelStart(Reel* reel);
    virtual void OnReelStop(Reel*) {}
    virtual void OnProcessHit(HitInfo*) {}
    virtual void OnRoundComplete() {}
    virtual void OnSlotStateChange() {}
    virtual void OnSlotModeChange(SlotMode* last);
    virtual void OnLineSwitch(Line*);
    virtual void RefreshMoney();
    void RefreshRoundCost();
    void RefreshBet();
    void RefreshRoundInfo();
    virtual void ToggleFreeSpin(bool enable);
    void RefreshFreeSpin();
    virtual void ToggleBonus(bool enable);
    void RefreshBonus();
    virtual bool SetBet(int32_t index);
    bool RaiseBet() { return SetBet(betIndex + 1); }
    bool LowerBet() { return SetBet(betIndex - 1); }
    virtual bool EnableNextLine();
    virtual bool DisableCurrentLine();

private:
    bool bound_ = false;
};

}  // namespace q
