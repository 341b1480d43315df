#pragma once
// Runs a mini game as a game of rounds: it decides whether a round may be played, and ends the game when a
// prize says so. The lucky wheel plays without one.
#include "engine/Behaviour.h"
#include "engine/Event.h"

namespace q {

class MiniGame;

class MiniGame_Controller : public Behaviour {
public:
    int roundsPerGame = -1;  // negative: no limit
    Event<> OnGameStarted;
    Event<> OnGameEnded;

    void StartGame();
    void StopGame();
    bool IsPlaying() const { return playing_; }
    int RoundsPlayed() const { return rounds_; }
    // Starts a round of `game` when the game runs and has rounds left; false otherwise.
    bool PlayRound(MiniGame* game);

private:
    bool playing_ = false;
    int rounds_ = 0;
};

}  // namespace q
