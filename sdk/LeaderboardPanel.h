#pragma once

namespace q {

// Makes GamesServices::ShowLeaderboard open the in-game leaderboard panel.
void InstallLeaderboardPanel();

}  // namespace q
