#include "server/Plausibility.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/JsonFields.h"

namespace qs {

namespace {

using q::JsonField;
using q::JsonFile;

// The shortest round the game can play: no deal, spin or wheel turn is over in less than this.
constexpr double kShortestRoundSeconds = 1.0;
// Coin packs are bought through the platform's store, which takes longer than this per purchase.
constexpr double kPurchaseSeconds = 10.0;
// A rewarded advert pays at most this much, once per countdown.
constexpr double kAdvertReward = 1000.0;

bool Load(JsonFile& file, std::string& error) {
    if (file.Load()) return true;
    error = file.error();
    return false;
}

}  // namespace

bool ReadGrowthLimits(const std::string& assetsDir, GrowthLimits& out, std::string& error) {
    const std::string data = assetsDir + "/data/";
    GrowthLimits g;
    g.roundSeconds = kShortestRoundSeconds;

    JsonFile poker(data + "videopoker.json");
    if (!Load(poker, error)) return false;
    const JsonField pays = poker.Root()["valueOri"];
    if (!pays.List(1, 64, "expected the pay multipliers", JsonField::Required)) return (error = poker.error()), false;
    for (size_t i = 0; i < pays.size(); ++i) {
        double pay = 0;
        if (!pays[i].Number(pay, 0, 1e6, JsonField::Required)) return (error = poker.error()), false;
        g.topMultiplier = std::max(g.topMultiplier, pay);
    }
    // The double-up game is a round of its own that doubles the win.
    g.topMultiplier = std::max(g.topMultiplier, 2.0);

    for (const char* machine : {"slots1.json", "slots2.json"}) {
        JsonFile slots(data + machine);
        if (!Load(slots, error)) return false;
        double largest = 0;
        if (!slots.Root()["figures"]["largestWin"].Number(largest, 0, 1e7, JsonField::Required))
            return (error = slots.error()), false;
        g.topMultiplier = std::max(g.topMultiplier, largest);
    }

    JsonFile wheel(data + "wheel.json");
    if (!Load(wheel, error)) return false;
    const JsonField prizes = wheel.Root()["prizes"];
    if (!prizes.List(1, 1000, "expected the prizes", JsonField::Required)) return (error = wheel.error()), false;
    double wheelTop = 0;
    for (size_t i = 0; i < prizes.size(); ++i) {
        double coins = 0;
        if (!prizes[i]["coins"].Number(coins, 0, 1e9, JsonField::Required)) return (error = wheel.error()), false;
        wheelTop = std::max(wheelTop, coins);
    }

    JsonFile settings(data + "settings.json");
    if (!Load(settings, error)) return false;
    double countdown = 5;
    if (!settings.Root()["ads.countdownSeconds"].Number(countdown, 1, 3600)) return (error = settings.error()), false;
    if (settings.Root().Object(JsonField::Required))
        for (auto it = settings.Root()->begin(); it != settings.Root()->end(); ++it) {
            const std::string& key = it.key();
            if (key.rfind("iap.product.", 0) != 0) continue;
            try {
                g.largestPack = std::max<int64_t>(g.largestPack, std::stoll(key.substr(12)));
            } catch (const std::exception&) {
                error = data + "settings.json: field " + key + ": expected a coin count after iap.product.";
                return false;
            }
        }
    g.rewardPerSecond =
        static_cast<double>(g.largestPack) / kPurchaseSeconds + wheelTop / g.roundSeconds + kAdvertReward / countdown;

    char line[200];
    std::snprintf(line, sizeof line,
                  "a round of %.0f s may pay %.2f times its stake; rewards and packs up to %.0f coins a second",
                  g.roundSeconds, g.topMultiplier, g.rewardPerSecond);
    g.summary = line;
    out = g;
    return true;
}

int64_t ScoreBound(const GrowthLimits& limits, int64_t last, int64_t elapsedMs, int64_t received) {
    constexpr double kWallet = std::numeric_limits<int32_t>::max();
    const double seconds = std::max<int64_t>(elapsedMs, 0) / 1000.0;
    double bound = static_cast<double>(std::max<int64_t>(last, 0)) +
                   static_cast<double>(std::max<int64_t>(received, 0)) + limits.rewardPerSecond * seconds;
    // Each round may stake the whole balance and pay the top multiple of it back (the stake included).
    const double rounds = std::floor(seconds / limits.roundSeconds);
    for (double r = 0; r < rounds && bound < kWallet; ++r) bound *= 1 + limits.topMultiplier;
    return static_cast<int64_t>(std::min(bound, kWallet));
}

}  // namespace qs
