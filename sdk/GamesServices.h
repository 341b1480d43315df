#pragma once
// Games services: signs the player in (the setting games.signIn = accept | refuse), keeps unlocked
// achievements and the best score per leaderboard in the preferences store, hands both to the game's own
// service through its outbox (OnlineService), and shows a leaderboard panel. Answers arrive on a later frame.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace q {

struct AchievementReport {
    std::string id;
    double percent;
    bool accepted;  // false when nobody was signed in
};

class GamesServices {
public:
    static void Activate();
    static bool Active();
    static void Authenticate(std::function<void(bool signedIn)> done);
    static bool IsAuthenticated();
    static void SignOut();
    static void ReportProgress(const std::string& achievementId, double percent, std::function<void(bool)> done);
    static void ReportScore(int64_t score, const std::string& leaderboardId, std::function<void(bool)> done);
    static int64_t BestScore(const std::string& leaderboardId);  // -1 when none
    static bool Unlocked(const std::string& achievementId);
    static void ShowLeaderboard(const std::string& leaderboardId);
    // The outbox key of a board's score on its way to the game's server (one waits at a time).
    static std::string ScoreOutboxKey(const std::string& leaderboardId) { return "score:" + leaderboardId; }

    // The panel that ShowLeaderboard opens (built by the UI part of the stand-in).
    static void SetPresenter(std::function<void(const std::string& leaderboardId, int64_t best, bool signedIn)> p);

    // Every achievement report received, for scripted checks.
    static const std::vector<AchievementReport>& Reports();
    static void Reset();
};

}  // namespace q
