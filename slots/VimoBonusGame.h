#pragma once
// The bonus game: a second reel machine switched on when a bonus symbol hits. It holds the main machine's
// queue, pays its wins into the main machine's money record and hands control back when its round ends.
#include <cstdint>

#include "engine/Behaviour.h"

namespace q {

class CustomSlot;
class SlotEvent;
class Text;
class Vimo;
struct HitInfo;

class VimoBonusGame : public Behaviour {
public:
    CustomSlot* bonusSlot = nullptr;
    Vimo* vimo = nullptr;
    SlotEvent* slotEvent = nullptr;
    GameObject* panel = nullptr;  // the bonus game's scene object
    Text* textWin = nullptr;      // the panel's line: what the bonus reels picked and what it pays
    int32_t pending = 0;          // bonus games won and not yet paid (queued or running)

    // Binds the handlers to the bonus machine's events (call once the fields are set).
    void Bind();
    void Activate(SlotEvent* e);
    void OnActivated();
    void OnNewSymbolAppear();
    void OnProcessHit(HitInfo* hit);
    void OnRoundComplete();
    void OnDeactivated();
    // The main machine's total bet, which the bonus game's pays multiply.
    int64_t Stake() const;
    // Leaving the machine: bonus games won but not yet paid are played out at once and paid.
    void OnDestroy() override;

private:
    bool paidCurrent_ = false;
};

}  // namespace q
