#pragma once
// Gives every button that is shown when the scene starts the click sound. Buttons hidden at that moment (in a
// closed popup, say) are not reached.
#include "engine/Behaviour.h"

namespace q {

class ButtonSound : public Behaviour {
public:
    void Start() override;
    void PlaySoundButtonOnClick();
};

}  // namespace q
