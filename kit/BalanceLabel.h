#pragma once
// Shows the wallet balance on a Text. Displays read the balance each frame instead of listening to events.
#include "engine/Behaviour.h"

namespace q {

class Text;

class BalanceLabel : public Behaviour {
public:
    Text* label = nullptr;
    void Update() override;

private:
    int shown_ = 0;
    bool first_ = true;
};

}  // namespace q
