// The figures the help pages and the statistics panel print are the exact figures of the data the game
// ships: change a pay table, the rules, the wheel or a machine without the texts and this fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "casinomath/BlackjackAnalysis.h"
#include "casinomath/VideoPokerAnalysis.h"
#include "casinomath/Wheel.h"

namespace {

// Recomputes each game's return from the JSON data under assets and compares it with two printed
// copies in help.json: the number in exactReturns and the sentence in the page body. Video poker,
// blackjack and the wheel are analysed afresh, while the slot machines' figures are read from
// their own data. Data loads a file, Body finds a page by title, and Fixed rounds a figure to the
// text form in which it is searched for.
nlohmann::json Data(const std::string& name) {
    std::ifstream in(std::string(QUINTARO_SOURCE_DIR) + "/assets/data/" + name);
    return nlohmann::json::parse(in);
}

std::string Body(const nlohmann::json& help, const std::string& title) {
    for (const auto& p : help["pages"])
        if (p["title"] == title) return p["body"];
    // Records the failure without stopping; the empty body then makes the caller's search fail as
    // well.
    ADD_FAILURE() << "no help page " << title;
    return {};
}

std::string Fixed(double v, int decimals) {
    char buf[32];
    // Rounds to the given decimals and keeps trailing zeros, so 97.5 with four decimals becomes
    // "97.5000".
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

TEST(HelpFigures, AreTheExactFiguresOfTheShippedData) {
    const auto help = Data("help.json");
    const auto& printed = help["exactReturns"];

    const auto pokerData = Data("videopoker.json");
    std::vector<double> rows;
    // Order matters: the rows are handed over as they stand in the data.
    for (const auto& v : pokerData["valueOri"]) rows.push_back(v.get<double>());
    std::string error;
    const auto pays = cm::PayTable::FromRows(rows, error);
    ASSERT_TRUE(pays) << error;
    const std::string poker = Fixed(cm::AnalyseVideoPoker(*pays).returnRate * 100, 4);
    EXPECT_EQ(Fixed(printed["videoPoker"].get<double>(), 4), poker);
    EXPECT_NE(Body(help, "VIDEO POKER").find("returns " + poker + " %"), std::string::npos) << poker;

    // The value is the net result per unit staked, so the stake is added back: 1 - 0.028185 gives
    // about 97.18 %.
    const std::string blackjack = Fixed((1 + cm::bj::AnalyseBlackjack().ev) * 100, 4);
    EXPECT_EQ(Fixed(printed["blackjack"].get<double>(), 4), blackjack);
    EXPECT_NE(Body(help, "BLACKJACK").find("return " + blackjack + " %"), std::string::npos) << blackjack;

    const auto wheel = Data("wheel.json");
    std::vector<cm::WheelPrize> prizes;
    for (const auto& p : wheel["prizes"]) prizes.push_back({p["label"], p["coins"], p["weight"]});
    cm::WheelReport r;
    ASSERT_TRUE(cm::AnalyseWheel(prizes, wheel["spinCost"].get<double>(), r, error)) << error;
    // Compared as a number, not as rounded text, so help.json must hold this figure in full
    // precision.
    EXPECT_NEAR(printed["wheel"].get<double>(), r.returnRate * 100, 1e-9);
    const std::string cost = "a spin costs " + Fixed(r.spinCost, 0) + " coins";
    const std::string average = Fixed(r.expectedCoins, 0) + " coins on average";
    EXPECT_NE(Body(help, "FREE COINS").find(cost), std::string::npos) << cost;
    EXPECT_NE(Body(help, "FREE COINS").find(average), std::string::npos) << average;

    // The machines' data carries its exact figures (the slot tests hold them to the strips and pays).
    const std::pair<const char*, const char*> machines[] = {{"slots1", "LUCKY SEVENS returns "},
                                                            {"slots2", "GOLDEN PHARAOH "}};
    for (const auto& [key, name] : machines) {
        const auto machine = Data(std::string(key) + ".json");
        // The machine's file stores a fraction; the page shows it as a percentage with two
        // decimals.
        const std::string percent = Fixed(machine["figures"]["rtp"].get<double>() * 100, 2);
        EXPECT_EQ(Fixed(printed[key].get<double>(), 2), percent) << key;
        EXPECT_NE(Body(help, "SLOTS").find(name + percent + " %"), std::string::npos) << key << " " << percent;
    }
}

}  // namespace
