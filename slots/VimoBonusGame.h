#pragma once
// The bonus game: a second reel machine switched on when a bonus symbol hits. It holds the main machine's
// queue, pays its wins into the main machine's money record and hands control back when its round ends.
#include "engine/Behaviour.h"

namespace q {

class CustomSlot;
class SlotEvent;
class Vimo;
struct HitInfo;

class VimoBonusGame : public Behaviour {
public:
    CustomSlot* bonusSlot = nullptr;
    Vimo* vimo = nullptr;
    SlotEvent* slotEvent = nullptr;
    GameObject* panel = nullptr;  // the bonus game's scene object

    // Binds the handlers to the bonus machine's events (call once the fields are set).
    void Bind();
    void Activate(SlotEvent* e);
    void OnActivated();
    void OnNewSymbolAppear();
    void OnProcessHit(HitInfo* hit);
    void OnRoundComplete();
    void OnDeactivated();
};

}  // namespace q
