#pragma once
// The settings panel's two audio toggles: they store the choice under "MUSIC" and "SOUND" (1 = muted) and
// apply it to the players.
#include "engine/Behaviour.h"

namespace q {

class Image;

class SoundMusicButtonControll : public Behaviour {
public:
    static inline int VibrateStateInt = 0;
    Image* Sound = nullptr;
    Image* Music = nullptr;

    void Start() override;
    void SetButtonState();
    void BMusic();
    void BSound();
    void VibrateTurnOn();
    void VibrateTurnOff();
};

}  // namespace q
