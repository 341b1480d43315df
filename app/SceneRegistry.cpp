/*
 * Binds scene names to the functions that build them, so other code can ask SceneManager for a
 * scene by name. RegisterScenes has to run before the first LoadScene call.
 */
#include "app/SceneRegistry.h"

#include "blackjack/BlackjackScene.h"
#include "engine/SceneManager.h"
#include "poker/VideoPokerScene.h"
#include "shell/HomeScene.h"
#include "slots/SlotScenes.h"

namespace q {

void RegisterScenes() {
    SceneManager::Register("HomeScene", BuildHomeScene);
    SceneManager::Register("JackOrBetter", BuildVideoPokerScene);
    SceneManager::Register("Blackjack", BuildBlackjackScene);
    SceneManager::Register("SlotMachine", BuildSlotMachineScene);
    SceneManager::Register("SlotMachine2", BuildSlotMachine2Scene);
}

}  // namespace q
