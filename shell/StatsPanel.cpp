/*
 * Builds the statistics table once, then refills its text whenever the panel is switched on.
 * BuildStatsPanel reads the exact returns from the help data into the component, stores a pointer
 * to each value cell and leaves the panel off; the STATS button turns it on, and OnEnable then
 * calls Refresh. Rows, display names and JSON keys are all tied together by the same game index,
 * which Refresh also casts to StatsGame. The reset needs two presses, tracked by a flag that
 * OnEnable clears.
 */
#include "shell/StatsPanel.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "kit/TopBarLayout.h"
#include "kit/UiKit.h"
#include "shell/PopIn.h"

namespace q {
namespace {

// Indexed by the numeric value of StatsGame, as is kReturnKeys: a new or moved game has to change
// at the same place in both, or a row shows another game's figures.
constexpr const char* kGameNames[kStatsGames] = {"VIDEO POKER", "BLACKJACK", "LUCKY SEVENS", "GOLDEN PHARAOH"};
constexpr const char* kReturnKeys[kStatsGames] = {"videoPoker", "blackjack", "slots1", "slots2"};
constexpr const char* kHeaders[StatsPanel::kColumns] = {"ROUNDS", "STAKED",      "WON",       "RETURN",
                                                        "EXACT",  "BIGGEST WIN", "RUNS W / L"};
constexpr float kNameW = 330, kColW = 170, kRowH = 84;

// A negative value stands for unknown and becomes a dash; 97.5 becomes "97.50 %".
std::string Percent(double p) {
    if (p < 0) return "-";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f %%", p);
    return buf;
}

}  // namespace

std::array<double, kStatsGames> LoadExactReturns(const std::string& helpFile, std::string& error) {
    std::array<double, kStatsGames> out;
    // Start from unknown, so every early return below leaves the remaining games showing a dash.
    out.fill(-1);
    std::ifstream in(helpFile);
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next test
    // catches.
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (!in || j.is_discarded() || !j.is_object()) {
        error = helpFile + ": cannot be read as JSON";
        return out;
    }
    auto it = j.find("exactReturns");
    // A file without the object is accepted silently: the returns stay unknown and no error is
    // set.
    if (it == j.end()) return out;
    if (!it->is_object()) {
        error = helpFile + ": exactReturns: expected an object of percentages";
        return out;
    }
    for (int g = 0; g < kStatsGames; ++g) {
        auto v = it->find(kReturnKeys[g]);
        if (v == it->end()) continue;
        // Negative numbers are refused because a negative entry already means unknown. A bad entry
        // costs only its own game; the loop goes on with the others.
        if (!v->is_number() || !std::isfinite(v->get<double>()) || v->get<double>() < 0) {
            error = helpFile + ": exactReturns." + kReturnKeys[g] + ": expected a percentage";
            continue;
        }
        out[static_cast<size_t>(g)] = v->get<double>();
    }
    return out;
}

// Closing the panel after one press of the reset drops that press, so the next visit starts with
// the plain label.
void StatsPanel::OnEnable() {
    confirming_ = false;
    if (resetLabel) resetLabel->text = kResetLabel;
    Refresh();
}

void StatsPanel::Refresh() {
    for (int g = 0; g < kStatsGames; ++g) {
        const GameStats s = SessionStats::Get(static_cast<StatsGame>(g));
        const double rate = s.ReturnRate();
        // Same order as kHeaders, column by column. The session rate is a fraction and is scaled
        // here, so 0.955 reads "95.50 %"; the exact return is in percent already.
        const std::string values[kColumns] = {std::to_string(s.rounds),
                                              std::to_string(s.staked),
                                              std::to_string(s.won),
                                              rate < 0 ? "-" : Percent(rate * 100),
                                              Percent(exactReturn[static_cast<size_t>(g)]),
                                              std::to_string(s.biggestWin),
                                              std::to_string(s.longestWins) + " / " + std::to_string(s.longestLosses)};
        for (int c = 0; c < kColumns; ++c)
            if (Text* t = cells[static_cast<size_t>(g)][static_cast<size_t>(c)]) t->text = values[c];
    }
}

// The first press only arms the reset and changes the label; the second clears the statistics and
// redraws the table.
void StatsPanel::ResetPressed() {
    if (!confirming_) {
        confirming_ = true;
        if (resetLabel) resetLabel->text = kConfirmLabel;
        return;
    }
    confirming_ = false;
    SessionStats::Reset();
    if (resetLabel) resetLabel->text = kResetLabel;
    Refresh();
}

GameObject* BuildStatsPanel(GameObject* layer, GameObject* bar) {
    auto* panel = ui::Fill(layer, "StatsPanel");
    ui::Blocker(panel, "StatsBlocker");
    // 330 for the name and 7 x 170 for the values make a table of 1520; the other 80 are the
    // frame's margins.
    const float width = kNameW + kColW * StatsPanel::kColumns + 80;
    auto* frame = ui::PopupFrame(panel, "StatsFrame", "STATISTICS", {width, 880});
    frame->AddComponent<PopIn>();
    auto* stats = panel->AddComponent<StatsPanel>();
    std::string error;
    stats->exactReturn = LoadExactReturns(Assets::Root() + "/data/help.json", error);
    if (!error.empty()) Debug::LogError(error);

    // One row more than there are games, for the headers.
    auto* table = ui::Box(frame, "Table", ui::kTop, {0, -130}, {width - 80, kRowH * (kStatsGames + 1)});
    for (int c = 0; c < StatsPanel::kColumns; ++c)
        ui::Label(table, std::string("Header") + std::to_string(c + 1), kHeaders[c], ui::kTopLeft,
                  {kNameW + kColW * static_cast<float>(c), 0}, {kColW, kRowH}, 30, ui::kTextSecondary);
    for (int g = 0; g < kStatsGames; ++g) {
        // Row 0 belongs to the headers, so the first game starts at -84 and the second at -168.
        const float y = -kRowH * static_cast<float>(g + 1);
        auto* row =
            ui::Box(table, std::string("Row") + std::to_string(g + 1), ui::kTopLeft, {0, y}, {width - 80, kRowH});
        ui::Label(row, "Game", kGameNames[g], ui::kLeft, {0, 0}, {kNameW, kRowH}, 40, ui::kGoldLight,
                  TextAnchor::MiddleLeft);
        for (int c = 0; c < StatsPanel::kColumns; ++c)
            stats->cells[static_cast<size_t>(g)][static_cast<size_t>(c)] =
                ui::Label(row, std::string("Cell") + std::to_string(c + 1), "0", ui::kLeft,
                          {kNameW + kColW * static_cast<float>(c), 0}, {kColW, kRowH}, 36, ui::kText);
    }
    auto* note =
        ui::Label(frame, "TxtNote",
                  "RETURN: coins paid back for every 100 staked so far. EXACT: the long-run return of the game "
                  "as shipped, with the best play.",
                  ui::kBottom, {0, 140}, {width - 160, 108}, 28, ui::kTextSecondary, TextAnchor::MiddleCenter, "text");
    note->horizontalOverflow = Text::HorizontalWrap::Wrap;
    auto* reset = ui::TextButton(frame, "BtnResetStats", StatsPanel::kResetLabel, ui::kBottom, {0, 36}, {520, 100},
                                 ui::ButtonStyle::Red, [stats] { stats->ResetPressed(); });
    // The button's text is found by its child's name, "Label"; ResetPressed and OnEnable rewrite
    // it through this pointer.
    stats->resetLabel = reset->gameObject->Find("Label")->GetComponent<Text>();
    ui::IconButton(frame, "BtnCloseStats", "icon_close", ui::kTopRight, {-24, -24},
                   [panel] { panel->SetActive(false); });
    panel->SetActive(false);
    ui::BarTextButton(bar, ui::BarSide::Right, "BtnStats", "STATS", {164, 88}, ui::ButtonStyle::Navy,
                      [panel] { panel->SetActive(true); });
    return panel;
}

}  // namespace q
