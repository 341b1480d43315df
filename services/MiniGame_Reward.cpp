/*
 * Shows a prize when it is executed, then ends the controller's game if the prize asks for it, and
 * tells the listeners last, so they find the game already stopped.
 */
#include "services/MiniGame_Reward.h"

#include "engine/Transform.h"
#include "services/MiniGame.h"
#include "services/MiniGame_Controller.h"

namespace q {

void MiniGame_Reward::Execute(MiniGame* game, Transform* parent) {
    Show(parent);
    if (_EndGame && game && game->_Controller) game->_Controller->StopGame();
    _OnRewarded.Invoke(this);
}

void MiniGame_Reward::Show(Transform* parent) {
    if (_AttachToCaller && parent && parent->gameObject != gameObject) gameObject->SetParent(parent->gameObject, true);
    gameObject->SetActive(true);
}

void MiniGame_Reward::Hide() { gameObject->SetActive(false); }

}  // namespace q
