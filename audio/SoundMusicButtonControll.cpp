/*
 * Keeps three things in step for music and for sound: the stored choice, the button picture and
 * the mute state of the player. SetButtonState applies the stored values when the panel starts,
 * and BMusic and BSound flip one value and update the other two. Pictures come from
 * ButtonActionController, and each player or picture is skipped when its object is absent.
 */
#include "audio/SoundMusicButtonControll.h"

#include <string>

#include "audio/ButtonActionController.h"
#include "audio/MusicController.h"
#include "audio/SoundController.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/ui/Image.h"

namespace q {
namespace {
void Show(Image* image, int spriteIndex) {
    if (image && ButtonActionController::Click)
        image->SetSprite(ButtonActionController::Click->ButtonSprite[static_cast<size_t>(spriteIndex)]);
}
void Click() {
    if (SoundController::Sound) SoundController::Sound->ClickBtn();
}
}  // namespace

void SoundMusicButtonControll::Start() { SetButtonState(); }

void SoundMusicButtonControll::SetButtonState() {
    // A key that was never stored reads as 0, so both music and sound start unmuted.
    if (Prefs::GetInt("MUSIC", 0) == 1) {
        // Pictures 0 and 1 belong to music and 2 and 3 to sound; the odd one of each pair shows
        // the muted state.
        Show(Music, 1);
        if (MusicController::Music) MusicController::Music->MusicOFF();
    } else {
        Show(Music, 0);
        if (MusicController::Music) MusicController::Music->MusicON();
    }
    if (Prefs::GetInt("SOUND", 0) == 1) {
        Show(Sound, 3);
        if (SoundController::Sound) SoundController::Sound->SoundOFF();
    } else {
        Show(Sound, 2);
        if (SoundController::Sound) SoundController::Sound->SoundON();
    }
}

void SoundMusicButtonControll::BMusic() {
    if (Prefs::GetInt("MUSIC", 0) == 1) {
        Show(Music, 0);
        Prefs::SetInt("MUSIC", 0);
        if (MusicController::Music) MusicController::Music->MusicON();
    } else {
        Show(Music, 1);
        Prefs::SetInt("MUSIC", 1);
        if (MusicController::Music) MusicController::Music->MusicOFF();
    }
    Click();
}

void SoundMusicButtonControll::BSound() {
    if (Prefs::GetInt("SOUND", 0) == 1) {
        Prefs::SetInt("SOUND", 0);
        Show(Sound, 2);
        if (SoundController::Sound) SoundController::Sound->SoundON();
    } else {
        Prefs::SetInt("SOUND", 1);
        Show(Sound, 3);
        if (SoundController::Sound) SoundController::Sound->SoundOFF();
    }
    // The click comes after the change, so switching sound on is confirmed audibly, while
    // switching it off sends the click to a source that is already muted.
    Click();
}

void SoundMusicButtonControll::VibrateTurnOn() {
    Click();
    // The state is static, so all panels share it, and it is held in memory only, not in Prefs.
    VibrateStateInt = 1;
    Debug::Log(std::to_string(VibrateStateInt) + ": Vibrate On");
}

void SoundMusicButtonControll::VibrateTurnOff() {
    Click();
    VibrateStateInt = 0;
    Debug::Log(std::to_string(VibrateStateInt) + ": Vibrate Off");
}

}  // namespace q
