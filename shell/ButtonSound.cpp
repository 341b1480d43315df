#include "shell/ButtonSound.h"

#include "audio/SoundController.h"
#include "engine/World.h"
#include "engine/ui/Button.h"

namespace q {

void ButtonSound::Start() {
    for (auto* button : World::FindObjectsOfType<Button>()) {
        // The handler outlives this behaviour only as a plain click sound; it holds nothing of it.
        button->onClick.Add([] {
            if (SoundController::Sound) SoundController::Sound->ClickBtn();
        });
    }
}

void ButtonSound::PlaySoundButtonOnClick() {
    if (SoundController::Sound) SoundController::Sound->ClickBtn();
}

}  // namespace q
