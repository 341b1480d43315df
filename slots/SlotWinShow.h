#pragma once
// The slot scenes' big moments: BIG WIN and MEGA WIN celebrations at 15x and 50x the total bet (a count-up
// with a coin shower and its sound), the free-spin session's "N FREE SPINS" opening and its closing total.
// Each runs as an event of the machine, so the next spin waits for it, and a tap skips it.
#include <cstdint>

#include "engine/Behaviour.h"

namespace q {

class CustomSlot;
class ParticleSystem;
class SlotPlayControls;
class Text;
struct BalanceInfo;
struct SlotMode;

class SlotWinShow : public Behaviour {
public:
    static constexpr int32_t kBigWin = 15, kMegaWin = 50;  // times the total bet

    CustomSlot* slot = nullptr;
    SlotPlayControls* controls = nullptr;
    GameObject* bigWin = nullptr;  // full-screen panel: title and amount
    Text* bigWinTitle = nullptr;
    Text* bigWinAmount = nullptr;
    ParticleSystem* coinShower = nullptr;
    GameObject* featurePanel = nullptr;  // the free-spin opening and summary
    Text* featureTitle = nullptr;
    Text* featureAmount = nullptr;

    // Subscribes to the machine (call once the fields are set).
    void Bind();
    // The total bet a paid spin costs at the current bet and lines (free spins are measured against it).
    int64_t TotalBet() const;
    int64_t sessionWin() const { return sessionWin_; }

private:
    void OnAddBalance(const BalanceInfo& info);
    void OnRoundComplete();
    void OnModeChange(SlotMode* last);
    void Celebrate(int64_t win, bool mega);
    void ShowFeature(const std::string& title, const std::string& amount, float seconds);
    int64_t roundWin_ = 0;
    int64_t sessionWin_ = 0;
};

}  // namespace q
