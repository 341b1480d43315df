#pragma once
// Signs the player in to the games services, posts the balance to the total-coins leaderboard and opens the
// leaderboard screen.
#include <string>

#include "engine/Behaviour.h"

namespace q {

class LeaderboardController : public Behaviour {
public:
    static inline int checkSignIn = 0;
    static inline LeaderboardController* instance = nullptr;
    static LeaderboardController* Instance() { return instance; }
    std::string leaderboard1;

    // Identifiers of the games service (settings).
    static std::string LeaderboardId();
    static std::string AchievementId(int tier);  // 1 bronze .. 5 diamond

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void LogIn();
    void OnAddScoreToLeaderBorad();
    void ShowLeaderBoard_Android();
    void ShowLeaderBoard();
    void OnLogOut();
};

}  // namespace q
