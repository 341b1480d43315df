#pragma once
// The studio's dashboard: daily players and sessions, rounds and coins staked and paid per game with the
// measured return beside the exact one, coin sources and sinks, and how many new players come back a day
// and a week later. The page draws its charts itself (dashboard.js, no outside code).
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "server/Store.h"

namespace qs {

class Dashboard {
public:
    // The exact returns come from the game's maths (video poker, blackjack) and the slot machines' figures,
    // worked out when the dashboard is first asked for (half a second of maths the server's start does not wait for).
    Dashboard(Store& store, std::string assetsDir) : store_(store), assetsDir_(std::move(assetsDir)) {}
    nlohmann::json Figures(int64_t days, int64_t nowMs);

    static std::string Page();
    static std::string LoginPage(bool open, bool refused = false);
    static std::string Script();

private:
    const std::map<std::string, double>& ExactReturns();

    Store& store_;
    std::string assetsDir_;
    std::once_flag exactOnce_;
    std::map<std::string, double> exact_;
};

}  // namespace qs
