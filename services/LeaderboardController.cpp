/*
 * Signs in at start and, once that succeeds, posts the current coin balance. The same posting step
 * runs again before the leaderboard opens, and it does nothing without a signed-in player or a
 * DataManager. The sign-in result is kept in the static checkSignIn.
 */
#include "services/LeaderboardController.h"

#include <cstdint>

#include "audio/SoundController.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/SingleInstance.h"
#include "kit/DataManager.h"
#include "sdk/GamesServices.h"

namespace q {

std::string LeaderboardController::LeaderboardId() {
    return Settings::Get("games.leaderboard.coins", "leaderboard_total_coins");
}

std::string LeaderboardController::AchievementId(int tier) {
    static const char* keys[] = {"bronze", "silver", "golden", "platinum", "diamond"};
    // Tiers count from 1 and the table from 0: tier 3 reads "golden" and falls back to
    // "achievement_golden_medal". Other tiers give an empty string.
    if (tier < 1 || tier > 5) return {};
    std::string k = keys[tier - 1];
    return Settings::Get("games.achievement." + k, "achievement_" + k + "_medal");
}

void LeaderboardController::Awake() {
    if (!ClaimInstance(this, instance)) return;
    DontDestroyOnLoad(gameObject);
}

void LeaderboardController::OnDestroy() { ReleaseInstance(this, instance); }

void LeaderboardController::Start() {
    // Must be set before LogIn, whose callback posts the score under this id.
    leaderboard1 = LeaderboardId();
    GamesServices::Activate();
    LogIn();
}

void LeaderboardController::LogIn() {
    GamesServices::Authenticate([](bool signedIn) {
        if (signedIn) {
            // Goes through the static pointer, not this, since the answer may come when no
            // controller is left.
            if (instance) instance->OnAddScoreToLeaderBorad();
            checkSignIn = 1;
        } else {
            checkSignIn = 0;
        }
    });
}

void LeaderboardController::OnAddScoreToLeaderBorad() {
    if (!GamesServices::IsAuthenticated() || !DataManager::Instance) return;
    GamesServices::ReportScore(static_cast<int64_t>(DataManager::Instance->Coins()), leaderboard1, nullptr);
}

void LeaderboardController::ShowLeaderBoard_Android() {
    if (SoundController::Sound) SoundController::Sound->ClickBtn();
    // Posts first so that the board opens with the latest balance sent.
    OnAddScoreToLeaderBorad();
    Debug::Log("ShowLB_Android");
    GamesServices::ShowLeaderboard(leaderboard1);
}

void LeaderboardController::ShowLeaderBoard() { ShowLeaderBoard_Android(); }

void LeaderboardController::OnLogOut() { GamesServices::SignOut(); }

}  // namespace q
