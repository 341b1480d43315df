#pragma once
// Holds the four pictures of the audio toggles (music on, music off, sound on, sound off) and a few button
// handlers that scenes bind directly.
#include <array>
#include <string>

#include "engine/Behaviour.h"

namespace q {

class Button;
class Image;

class ButtonActionController : public Behaviour {
public:
    static inline ButtonActionController* Click = nullptr;
    // Sprite names: 0 music on, 1 music off, 2 sound on, 3 sound off.
    std::array<std::string, 4> ButtonSprite{"music_on", "music_off", "sound_on", "sound_off"};

    void Awake() override;
    void OnDestroy() override;

    // Flips "MUSIC" in the store; the music itself changes at the next SetButtonState.
    void BMusic(Button* button);
    // Flips "SOUND" and shows the matching picture on `image`.
    void BSound(Image* image);
    // Loads `scene` on the next frame.
    void GotoScreen(std::string scene);

private:
    static Routine LoadNextFrame(std::string scene);
};

}  // namespace q
