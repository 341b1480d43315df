/*
 * Passes game happenings on to the analytics SDK. Wallet movements and settled rounds arrive
 * through handlers installed once per process, while timers, wins, losses, purchases and rewarded
 * videos are reported by direct calls. The timer flags are static, so a timer begun under one
 * scene's object can be stopped through the next one's.
 */
#include "services/AnalyticsManager.h"

#include "engine/Settings.h"
#include "engine/SingleInstance.h"
#include "kit/DataManager.h"
#include "sdk/AnalyticsSdk.h"
#include "sdk/OnlineService.h"
#include "stats/SessionStats.h"

namespace q {

void AnalyticsManager::Awake() {
    if (!ClaimInstance(this, Instance)) return;
}

void AnalyticsManager::Start() {
    // The file the stand-in writes to was chosen by the app; initialising again keeps it.
    if (!AnalyticsSdk::Initialised()) AnalyticsSdk::Init("");
}

void AnalyticsManager::OnDestroy() {
    // An object that does not hold Instance leaves here, so destroying a duplicate does not seal
    // the batch early.
    if (!ReleaseInstance(this, Instance)) return;
    // Each scene's facade goes with its scene: what the scene reported leaves as one batch.
    OnlineService::SealEvents();
}

void AnalyticsManager::ReportSessionMovesAndRounds() {
    // The handlers are never removed, so a second installation would report every coin movement
    // and round twice.
    static bool installed = false;
    if (installed) return;
    installed = true;
    AnalyticsSdk::Event("session_start", nlohmann::json::object());
    DataManager::CoinsMoved.Add([](int amount, CoinSource source) {
        AnalyticsSdk::Event("coins", {{"source", CoinSourceName(source)}, {"amount", amount}});
    });
    SessionStats::RoundSettled.Add([](StatsGame game, int64_t stake, int64_t paid) {
        AnalyticsSdk::Event("round", {{"game", SessionStats::ReportName(game)}, {"stake", stake}, {"paid", paid}});
    });
}

void AnalyticsManager::StartMenuTimer() {
    AnalyticsSdk::StartTimer(customEventMenuTimer);
    _inMenu = true;
}

void AnalyticsManager::EndMenuTimer() {
    // An end without a start is ignored, so callers may end the timer without knowing whether it
    // runs.
    if (!_inMenu) return;
    AnalyticsSdk::StopTimer(customEventMenuTimer);
    _inMenu = false;
}

// The game timer shares the menu timer's name on purpose: the service sees one timer.
void AnalyticsManager::StartGameTimer() {
    AnalyticsSdk::StartTimer(customEventMenuTimer);
    _inGame = true;
}

void AnalyticsManager::EndGameTimer() {
    if (!_inGame) return;
    AnalyticsSdk::StopTimer(customEventMenuTimer);
    _inGame = false;
}

void AnalyticsManager::TrackGameWin(int amount) {
    AnalyticsSdk::CustomEvent(customEventGameWin, static_cast<float>(amount));
}

// A loss carries no value at all, which keeps it distinct from an event with the value 0.
void AnalyticsManager::TrackGameLoss() { AnalyticsSdk::CustomEvent(customEventGameLoss, std::nullopt); }

void AnalyticsManager::TrackIAP(int amount, const std::string& itemType) {
    AnalyticsSdk::Purchase("USD", amount, "Coin", itemType, "Shop");
}

void AnalyticsManager::TrackRewardVideo() {
    AnalyticsSdk::AdEvent("RewardReceived", "RewardedVideo", Settings::Get("analytics.adNetwork", "local"),
                          Settings::Get("analytics.adPlacement", "rewardedVideo"));
}

void AnalyticsManager::TrackFreeCoin(int amount) {
    AnalyticsSdk::CustomEvent(customEventFreeCoinTimer, static_cast<float>(amount));
}

// The callback is dropped and never called.
void AdImpressionForwarder::ListenForImpressions(std::function<void(const std::string&)>) {}

}  // namespace q
