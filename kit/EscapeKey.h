#pragma once
// Escape (a phone's Back): closes what is on top, else opens what the scene opens with it. On top means, in
// order: a "leave this round?" question (answered STAY), then the last drawn close button (named BtnClose...)
// that is on screen and usable. With nothing open, `fallback` is pressed: the in-game menu at a table, the
// quit dialog at home.
#include "engine/Behaviour.h"

namespace q {

class Button;

class EscapeKey : public Behaviour {
public:
    Button* fallback = nullptr;

    void Update() override;
    // What one press of Escape does; false when there was nothing to do.
    bool Press();
};

}  // namespace q
