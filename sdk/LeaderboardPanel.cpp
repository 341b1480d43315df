/*
 * Draws the leaderboard as an in-game panel when GamesServices asks its presenter to show one.
 * Each showing destroys any panel already up and builds a new one from the PanelKit helpers, so
 * nothing is kept between showings.
 */
#include "sdk/LeaderboardPanel.h"

#include <cstdint>
#include <string>

#include "engine/World.h"
#include "sdk/GamesServices.h"
#include "sdk/PanelKit.h"

namespace q {
namespace {
void Show(const std::string& leaderboardId, int64_t best, bool signedIn) {
    using namespace panel;
    if (auto* old = World::Find("LeaderboardPanel")) Destroy(old);
    auto* root = Overlay("LeaderboardPanel", 900);
    auto* frame = Frame(root, "LeaderboardFrame", {1000, 720});
    auto line = [frame](const char* name, const std::string& text, float y, int px, Color c) {
        Label(frame, name, text, {0, y}, {900, 90}, px, c);
    };
    line("Title", "LEADERBOARD", 270, 80, kGold);
    line("Board", leaderboardId == "leaderboard_total_coins" ? "TOTAL COINS" : leaderboardId, 170, 44, kGrey);
    // Being signed out hides the score whatever its value. When signed in, a negative best means
    // no score: -1 gives "NO SCORE YET", while 0 is printed as "0".
    if (signedIn) {
        line("TxtRank", "YOUR BEST", 40, 56, kWhite);
        line("TxtBestScore", best >= 0 ? std::to_string(best) : "NO SCORE YET", -60, 96, kGold);
    } else {
        line("TxtRank", "NOT SIGNED IN", 40, 56, kWhite);
        line("TxtBestScore", "SIGN IN TO POST YOUR COINS", -60, 44, kGrey);
    }
    BottomButton(frame, "BtnCloseLeaderboard", "CLOSE", {0, 60}, {360, 120}, "button_gold", kDarkText,
                 [root] { Destroy(root); });
}
}  // namespace

void InstallLeaderboardPanel() { GamesServices::SetPresenter(Show); }

}  // namespace q
