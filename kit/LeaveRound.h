#pragma once
// Leaving a table while a round is under way. One rule for every game: the round is finished for the player
// (each game says how: poker draws with the holds, blackjack stands, a slot plays its spin out) and paid, and
// the player is told so before it happens, with STAY and LEAVE.
#include <functional>
#include <string>

#include "engine/Behaviour.h"

namespace q {

class LeaveRound : public Behaviour {
public:
    std::function<bool()> underWay;  // a round is on the table
    std::function<void()> finish;    // plays it out and pays it, at once (none: the game settles as it goes)
    GameObject* popup = nullptr;     // what will happen, STAY and LEAVE, over everything

    // A leave button, with its way out: leaves at once between rounds, else asks first.
    void Request(std::function<void()> leaveBy);
    void Stay();
    // Finishes the round when one is still under way, then leaves.
    void Leave();
    bool Asking() const;

    // The popup, built over everything in `root` (build it last), and its controller.
    static LeaveRound* Build(GameObject* root, const std::string& title, const std::string& explanation);

private:
    std::function<void()> leave_;  // the way out the last request asked for
};

}  // namespace q
