/*
 * Counts the rounds of a running game and starts one only within the limit; StartGame has to come
 * first, because PlayRound refuses until playing_ is set.
 */
#include "services/MiniGame_Controller.h"

#include "services/MiniGame.h"

namespace q {

void MiniGame_Controller::StartGame() {
    playing_ = true;
    rounds_ = 0;
    OnGameStarted.Invoke();
}

void MiniGame_Controller::StopGame() {
    if (!playing_) return;
    playing_ = false;
    OnGameEnded.Invoke();
}

bool MiniGame_Controller::PlayRound(MiniGame* game) {
    if (!playing_ || !game || (roundsPerGame >= 0 && rounds_ >= roundsPerGame)) return false;
    ++rounds_;
    game->StartRound();
    return true;
}

}  // namespace q
