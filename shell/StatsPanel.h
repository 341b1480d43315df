#pragma once
// The statistics panel of the home screen: one row per game with what SessionStats holds, the return so far
// beside the exact return of the game as shipped, and a reset that asks once more before it clears.
#include <array>
#include <string>

#include "engine/Behaviour.h"
#include "stats/SessionStats.h"

namespace q {

class Text;

class StatsPanel : public Behaviour {
public:
    static constexpr int kColumns = 7;
    static constexpr const char* kResetLabel = "RESET";
    static constexpr const char* kConfirmLabel = "TAP AGAIN TO RESET";

    std::array<std::array<Text*, kColumns>, kStatsGames> cells{};
    std::array<double, kStatsGames> exactReturn{};  // percent; negative when unknown
    Text* resetLabel = nullptr;

    void OnEnable() override;
    void Refresh();
    void ResetPressed();

private:
    bool confirming_ = false;
};

// Exact returns by game key ("videoPoker", "blackjack", "slots1", "slots2") from the "exactReturns" object of
// help.json, in percent; a game without one reads -1.
std::array<double, kStatsGames> LoadExactReturns(const std::string& helpFile, std::string& error);

// The panel (off) in `layer` and the button in `bar` that opens it.
GameObject* BuildStatsPanel(GameObject* layer, GameObject* bar);

}  // namespace q
