/*
 * Turns button presses into stored toggles and scene changes. The instance that claims the Click
 * slot survives scene loads; the toggles flip MUSIC or SOUND in Prefs, where 1 means muted.
 */
#include "audio/ButtonActionController.h"

#include "engine/Prefs.h"
#include "engine/SceneManager.h"
#include "engine/SingleInstance.h"
#include "engine/ui/Image.h"

namespace q {

void ButtonActionController::Awake() {
    if (!ClaimInstance(this, Click)) return;
    DontDestroyOnLoad(gameObject);
}

void ButtonActionController::OnDestroy() { ReleaseInstance(this, Click); }

void ButtonActionController::BMusic(Button*) { Prefs::SetInt("MUSIC", Prefs::GetInt("MUSIC", 0) == 1 ? 0 : 1); }

void ButtonActionController::BSound(Image* image) {
    int next = Prefs::GetInt("SOUND", 0) == 1 ? 0 : 1;
    Prefs::SetInt("SOUND", next);
    // A flip from 0 to 1 shows picture 3, sound off.
    if (image) image->SetSprite(ButtonSprite[next == 0 ? 2 : 3]);
}

void ButtonActionController::GotoScreen(std::string scene) { StartRoutine(LoadNextFrame(std::move(scene))); }

Routine ButtonActionController::LoadNextFrame(std::string scene) {
    // Gives up the current frame, so the load is not requested from inside the button's own
    // handler.
    co_await Wait::Seconds(0);
    SceneManager::LoadScene(scene);
}

}  // namespace q
