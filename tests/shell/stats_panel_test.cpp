// The exact returns the statistics panel prints beside the figures so far come from help.json.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "shell/StatsPanel.h"

namespace q {
namespace {

// A return that can't be read stays at -1 and does not spoil its neighbour: with "high" for
// videoPoker, blackjack still gives 97.
TEST(StatsPanelReturns, ReadFromTheHelpFileAndBadValuesAreNamed) {
    // The process id keeps test runs side by side from writing to the same file.
    const auto file =
        std::filesystem::temp_directory_path() / ("quintaro-help-" + std::to_string(::getpid()) + ".json");
    struct Case {
        const char* json;
        double poker, blackjack;
        const char* error;  // empty: no error
    };
    const Case cases[] = {
        {R"({"exactReturns": {"videoPoker": 99.5439, "blackjack": 97.1815}, "pages": []})", 99.5439, 97.1815, ""},
        {R"({"pages": []})", -1, -1, ""},  // no figures: the panel shows "-"
        {R"({"exactReturns": {"videoPoker": "high", "blackjack": 97}})", -1, 97, "exactReturns.videoPoker"},
        {R"({"exactReturns": [1, 2]})", -1, -1, "exactReturns"},
        {R"({"exactReturns": )", -1, -1, "JSON"},
    };
    for (const auto& c : cases) {
        // The temporary stream closes at the end of this statement, so the text is on file before
        // it is loaded; opening it also empties the file of the previous case.
        std::ofstream(file) << c.json;
        std::string error;
        const auto r = LoadExactReturns(file.string(), error);
        EXPECT_DOUBLE_EQ(r[static_cast<size_t>(StatsGame::VideoPoker)], c.poker) << c.json;
        EXPECT_DOUBLE_EQ(r[static_cast<size_t>(StatsGame::Blackjack)], c.blackjack) << c.json;
        // No case gives a figure for this game, so it keeps the -1 for unknown.
        EXPECT_DOUBLE_EQ(r[static_cast<size_t>(StatsGame::LuckySevens)], -1) << c.json;
        if (*c.error)
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        else
            EXPECT_EQ(error, "") << c.json;
    }
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace q
