// The game's service client against a service model behind the test HTTP client: the outbox in the store,
// exactly-once delivery by ids across restarts and lost answers, failures logged and ignored, and the moves
// of a wallet from one device to another.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "kit/DataManager.h"
#include "sdk/AnalyticsSdk.h"
#include "sdk/GamesServices.h"
#include "sdk/OnlineService.h"
#include "services/CoinTransfer.h"
#include "services/TimeManager.h"
#include "tests/services/ServiceTestSupport.h"
#include "tests/support/FakeHttp.h"

namespace q {
namespace {
using json = nlohmann::json;
using Reply = test::FakeHttp::Reply;

// What the service keeps, as the contract describes it: ids seen once count once.
struct ServiceModel {
    bool up = true;
    int players = 0;
    std::map<std::string, int> scoreIds;  // submitId -> times stored
    std::map<std::string, int> batches;   // batchId -> events stored
    size_t events = 0;
    long scoreStatus = 200;  // 422 refuses every score
    std::set<std::string> tokens;
    // Transfers: code -> state; the wallet handed over; who redeemed it.
    std::map<std::string, std::string> transfers;
    json handed;
    std::map<std::string, std::string> redeemedBy;

    static Reply Json(long status, const json& j) { return {status, j.dump()}; }

    Reply operator()(const HttpRequest& r) {
        if (!up) return {};
        const std::string path = r.url.substr(r.url.find("/api/"));
        std::string token;
        for (auto& [k, v] : r.headers)
            if (k == "Authorization") token = v.substr(7);
        json body = r.body.empty() ? json() : json::parse(r.body);
        if (path == "/api/v1/players") {
            std::string t = "p" + std::to_string(++players) + ".secret";
            tokens.insert(t);
            return Json(201, {{"id", "p" + std::to_string(players)}, {"token", t}});
        }
        if (!tokens.count(token)) return Json(401, {{"error", "token"}, {"message", "unknown player"}});
        if (path == "/api/v1/scores") {
            if (scoreStatus != 200) return Json(scoreStatus, {{"error", "implausible"}, {"message", "too high"}});
            ++scoreIds[body["submitId"].get<std::string>()];
            return Json(200, {{"accepted", true}, {"best", body["score"]}});
        }
        if (path == "/api/v1/achievements" && r.method == "GET") return Json(200, {{"achievements", json::array()}});
        if (path == "/api/v1/achievements") {
            // Progress is a whole percent.
            if (!body["progress"].is_number_integer()) return Json(400, {{"error", "bad_request"}});
            return Json(200, {{"id", body["id"]}, {"progress", body["progress"]}});
        }
        if (path == "/api/v1/events") {
            std::string id = body["batchId"];
            bool dup = batches.count(id) > 0;
            if (!dup) {
                batches[id] = static_cast<int>(body["events"].size());
                events += body["events"].size();
            }
            return Json(200, {{"batchId", id}, {"stored", dup ? 0 : body["events"].size()}, {"duplicate", dup}});
        }
        if (path == "/api/v1/transfers" && r.method == "POST") {
            for (auto& [c, s] : transfers)
                if (s == "open") s = "cancelled";
            std::string code = "ABCD-EF" + std::to_string(10 + transfers.size());
            transfers[code] = "open";
            handed = body;
            return Json(201, {{"code", code}, {"expiresAt", "2999-01-01T00:00:00Z"}});
        }
        const std::string prefix = "/api/v1/transfers/";
        if (path.rfind(prefix, 0) == 0) {
            std::string rest = path.substr(prefix.size());
            bool redeem = rest.size() > 7 && rest.substr(rest.size() - 7) == "/redeem";
            std::string code = redeem ? rest.substr(0, rest.size() - 7) : rest;
            if (!transfers.count(code)) return Json(404, {{"error", "unknown"}, {"message", "no such code"}});
            std::string& state = transfers[code];
            if (redeem) {
                // The same receiver asking again gets the same answer (its first answer may have been lost).
                if (state == "redeemed" && redeemedBy[code] == token) return Json(200, handed);
                if (state == "redeemed") return Json(409, {{"error", "used"}, {"message", "used"}});
                if (state != "open") return Json(410, {{"error", "expired"}, {"message", "expired"}});
                state = "redeemed";
                redeemedBy[code] = token;
                return Json(200, handed);
            }
            if (r.method == "DELETE") {
                if (state == "redeemed") return Json(409, {{"error", "used"}, {"message", "used"}});
                state = "cancelled";
                return Json(200, {{"state", "cancelled"}});
            }
            return Json(200, {{"state", state}});
        }
        return Json(404, {{"error", "route"}});
    }
};

class OnlineServiceTest : public svc::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        OnlineService::Reset();
        http.serve = [this](const HttpRequest& r) { return model(r); };
        Http::SetClient(&http);
        Settings::Set("services.host", "http://127.0.0.1:9/");
        Settings::Set("services.retrySeconds", "1");
        Settings::Set("games.signIn", "accept");
        GamesServices::Reset();
        GamesServices::Authenticate(nullptr);
        svc::Frames(3);
    }
    void TearDown() override {
        Http::SetClient(nullptr);
        OnlineService::Reset();
        GamesServices::Reset();
        AnalyticsSdk::Reset();
        ServiceTest::TearDown();
    }
    // A restart: the process forgets, the store remembers.
    void Restart() {
        World::Clear();
        OnlineService::Reset();
        std::string path = Prefs::Path();
        Prefs::Close();
        Prefs::Open(path);
    }
    // The account is made when something first needs it.
    void SignUp() {
        OnlineService::Call("GET", "/api/v1/achievements", nullptr, nullptr);
        Settle();
        ASSERT_TRUE(Prefs::HasKey(OnlineService::kTokenKey));
    }
    // Frames until the client has nothing out and nothing due (bounded).
    void Settle(int frames = 600) {
        svc::Frame();
        ASSERT_TRUE(svc::FramesUntil([] { return OnlineService::Settled(); }, frames));
    }
    test::FakeHttp http;
    ServiceModel model;
};

TEST_F(OnlineServiceTest, TheOutboxSurvivesARestartAndEachItemArrivesOnce) {
    model.up = false;
    GamesServices::ReportScore(1500, "leaderboard_total_coins", nullptr);
    GamesServices::ReportProgress("achievement_bronze_medal", 100, nullptr);
    for (int i = 0; i < 3; ++i) AnalyticsSdk::CustomEvent("customEventGameWin", 10.f);
    OnlineService::SealEvents();
    Settle();
    EXPECT_EQ(OnlineService::OutboxSize(), 3u);
    EXPECT_TRUE(Debug::Contains("online: making an account failed"));

    Restart();
    EXPECT_EQ(OnlineService::OutboxSize(), 3u);
    model.up = true;
    for (int i = 0; i < 200 && OnlineService::OutboxSize() > 0; ++i) svc::Frame();
    EXPECT_EQ(OnlineService::OutboxSize(), 0u);
    ASSERT_EQ(model.scoreIds.size(), 1u);
    EXPECT_EQ(model.scoreIds.begin()->second, 1);
    EXPECT_EQ(model.events, 3u);
    EXPECT_FALSE(Debug::Contains("(dropped)"));
    EXPECT_TRUE(Prefs::KeysWithPrefix(OnlineService::kOutboxPrefix).empty());
    // The token is kept, never written to the log.
    std::string token = Prefs::GetString(OnlineService::kTokenKey);
    ASSERT_FALSE(token.empty());
    for (const auto& l : Debug::Lines()) EXPECT_EQ(l.text.find(token), std::string::npos) << l.text;
}

TEST_F(OnlineServiceTest, AnAnswerLostAfterTheServiceActedIsResentWithTheSameIdAndCountsOnce) {
    SignUp();
    GamesServices::ReportScore(2000, "leaderboard_total_coins", nullptr);
    for (int i = 0; i < 2; ++i) AnalyticsSdk::CustomEvent("customEventGameLoss", std::nullopt);
    OnlineService::SealEvents();
    http.lose = true;  // the service stores both, the game never hears
    Settle();
    EXPECT_EQ(OnlineService::OutboxSize(), 2u);
    Restart();
    http.lose = false;
    for (int i = 0; i < 400 && OnlineService::OutboxSize() > 0; ++i) svc::Frame();
    EXPECT_EQ(OnlineService::OutboxSize(), 0u);
    ASSERT_EQ(model.scoreIds.size(), 1u);
    EXPECT_EQ(model.scoreIds.begin()->second, 2);  // sent twice under one id: the service keeps it once
    EXPECT_EQ(model.batches.size(), 1u);
    EXPECT_EQ(model.events, 2u);
}

TEST_F(OnlineServiceTest, RefusalsAreDroppedAndLoggedWhileOutagesWait) {
    model.scoreStatus = 422;
    GamesServices::ReportScore(99999999, "leaderboard_total_coins", nullptr);
    Settle();
    EXPECT_EQ(OnlineService::OutboxSize(), 0u);
    EXPECT_TRUE(Debug::Contains("online: sending /api/v1/scores (dropped) failed: implausible"));

    model.scoreStatus = 503;
    GamesServices::ReportScore(1000, "leaderboard_total_coins", nullptr);
    Settle();
    EXPECT_EQ(OnlineService::OutboxSize(), 1u);
    // A newer score of the same board takes the waiting one's place.
    GamesServices::ReportScore(1200, "leaderboard_total_coins", nullptr);
    EXPECT_EQ(OnlineService::OutboxSize(), 1u);
    model.scoreStatus = 200;
    for (int i = 0; i < 400 && OnlineService::OutboxSize() > 0; ++i) svc::Frame();
    EXPECT_EQ(OnlineService::OutboxSize(), 0u);
    EXPECT_EQ(model.scoreIds.size(), 1u);
}

TEST_F(OnlineServiceTest, AForgottenAccountIsMadeAgainAndTheItemStillArrives) {
    SignUp();
    model.tokens.clear();  // the service lost its players
    GamesServices::ReportScore(1300, "leaderboard_total_coins", nullptr);
    for (int i = 0; i < 400 && OnlineService::OutboxSize() > 0; ++i) svc::Frame();
    EXPECT_EQ(OnlineService::OutboxSize(), 0u);
    EXPECT_EQ(model.players, 2);
    EXPECT_EQ(model.scoreIds.size(), 1u);
}

TEST_F(OnlineServiceTest, EventsAreBatchedByCountAndAgeAndSurviveARestartOpen) {
    for (size_t i = 0; i < OnlineService::kBatchEvents; ++i) AnalyticsSdk::Event("round", {{"game", "poker"}});
    EXPECT_EQ(OnlineService::OpenEvents(), 0u);
    Settle();
    EXPECT_EQ(model.batches.size(), 1u);
    EXPECT_EQ(model.events, OnlineService::kBatchEvents);

    AnalyticsSdk::Event("coins", {{"source", "win"}, {"amount", 5}});
    svc::Frames(60);
    EXPECT_EQ(OnlineService::OpenEvents(), 1u);  // young: it waits for company
    svc::Frames(static_cast<int>(OnlineService::kBatchSeconds * 60));
    Settle();
    EXPECT_EQ(model.batches.size(), 2u);

    // Left open by a run that ended: sealed and sent by the next.
    AnalyticsSdk::Event("session_start", json::object());
    Restart();
    EXPECT_EQ(OnlineService::OutboxSize(), 1u);
    Settle();
    EXPECT_EQ(model.batches.size(), 3u);
    EXPECT_EQ(model.events, OnlineService::kBatchEvents + 2);
}

TEST_F(OnlineServiceTest, WithoutAHostNothingIsSentAndCallsFailQuietly) {
    Settings::Set("services.host", "");
    http.sent.clear();
    bool answered = false;
    OnlineAnswer got;
    OnlineService::Call("GET", "/api/v1/leaderboards/x", nullptr, [&](const OnlineAnswer& a) {
        answered = true;
        got = a;
    });
    GamesServices::ReportScore(1000, "leaderboard_total_coins", nullptr);
    svc::Frames(3);
    EXPECT_TRUE(answered);
    EXPECT_FALSE(got.reached);
    EXPECT_TRUE(http.sent.empty());
    EXPECT_EQ(OnlineService::OutboxSize(), 1u);  // kept for a service named later
}

TEST_F(OnlineServiceTest, TheClockAsksTheGamesServiceUnlessTimeHostPointsElsewhere) {
    http.serve = [](const HttpRequest&) { return Reply{200, "a\nb\ndatetime: 2026-12-22T18:14:15+00:00\n"}; };
    GameObject::Create("TimeManager", nullptr, false)->AddComponent<TimeManager>();
    svc::Frame();
    ASSERT_TRUE(svc::FramesUntil([] { return !TimeManager::Refreshing(); }, 60));
    EXPECT_TRUE(TimeManager::Trusted());
    EXPECT_EQ(http.sent.back().url, "http://127.0.0.1:9/api/timezone/Etc/UTC.txt");
    Settings::Set("time.host", "http://127.0.0.1:7");
    TimeManager::sharedInstance->RefreshTime();
    ASSERT_TRUE(svc::FramesUntil([] { return !TimeManager::Refreshing(); }, 60));
    EXPECT_EQ(http.sent.back().url, "http://127.0.0.1:7/api/timezone/Etc/UTC.txt");
    TimeManager::ResetState();
}

// Two devices' wallets over one store each, played one after the other like two runs.
class CoinTransferTest : public OnlineServiceTest {
protected:
    void SetUp() override {
        OnlineServiceTest::SetUp();
        Start();
    }
    void TearDown() override {
        World::Clear();
        OnlineServiceTest::TearDown();
    }
    // This device's wallet and transfer, as at start.
    void Start() {
        GameObject::Create("DataManager", nullptr, false)->AddComponent<DataManager>();
        GameObject::Create("CoinTransfer", nullptr, false)->AddComponent<CoinTransfer>();
        svc::Frame();
    }
    void RestartDevice() {
        Restart();
        Start();
    }
    // Another device ("prefs" is the first): its own store and account.
    void SwitchTo(const std::string& name) {
        World::Clear();
        OnlineService::Reset();
        Prefs::Close();
        Prefs::Open((dir / (name + ".sqlite3")).string());
        Start();
    }

    CoinTransfer& T() { return *CoinTransfer::Instance; }
    DataManager& W() { return *DataManager::Instance; }
    void Run(int frames = 400) {
        for (int i = 0; i < frames; ++i) svc::Frame();
    }
};

TEST_F(CoinTransferTest, ARedeemedCodeMovesTheWalletOnceAndRetiresTheFirst) {
    W().AddCoins(4000);  // 5000
    T().AskForCode();
    EXPECT_TRUE(T().WalletHeld());
    Run(5);
    ASSERT_EQ(T().phase(), CoinTransfer::Phase::Open);
    std::string code = T().code();
    EXPECT_EQ(model.handed["coins"], 5000);
    EXPECT_EQ(model.handed["freeVideos"], 10);

    // The first device is off when the second redeems; the second's first answer is lost.
    SwitchTo("second");
    SignUp();
    EXPECT_EQ(W().Coins(), 1000);
    EXPECT_FALSE(T().Redeem("abcd"));                             // no code at all
    ASSERT_TRUE(T().Redeem(code.substr(0, 4) + code.substr(5)));  // the dash is optional
    http.lose = true;
    Run(5);
    http.lose = false;
    SwitchTo("second");  // killed before it heard: the code waits in the store
    EXPECT_EQ(T().phase(), CoinTransfer::Phase::Redeeming);
    Run(400);
    EXPECT_EQ(T().phase(), CoinTransfer::Phase::None);
    EXPECT_EQ(W().Coins(), 6000);
    EXPECT_EQ(W().FreeAdNumber(), 20);
    EXPECT_EQ(T().notice(), "5000 COINS ARRIVED FROM YOUR OTHER DEVICE");
    RestartDevice();
    Run(400);
    EXPECT_EQ(W().Coins(), 6000);  // not twice

    // The first device learns it at start.
    SwitchTo("prefs");
    EXPECT_TRUE(T().WalletHeld());
    Run(10);
    EXPECT_EQ(W().Coins(), 0);
    EXPECT_EQ(W().FreeAdNumber(), 0);
    EXPECT_EQ(T().notice(), CoinTransfer::kMovedNotice);
    EXPECT_FALSE(T().WalletHeld());
    // A third device finds the code used; nothing changes there.
    SwitchTo("third");
    ASSERT_TRUE(T().Redeem(code));
    Run(10);
    EXPECT_EQ(T().notice(), "THIS CODE WAS ALREADY USED");
    EXPECT_EQ(W().Coins(), 1000);
}

TEST_F(CoinTransferTest, ACancelWaitsForTheServiceAndAUseBeforeItStillRetires) {
    T().AskForCode();
    Run(5);
    std::string code = T().code();
    model.up = false;
    T().Cancel();
    Run(400);
    EXPECT_EQ(T().phase(), CoinTransfer::Phase::Cancelling);  // offline: still held
    RestartDevice();
    EXPECT_TRUE(T().WalletHeld());
    // Meanwhile the code was used elsewhere: the late cancel learns it and retires this wallet.
    model.transfers[code] = "redeemed";
    model.up = true;
    Run(400);
    EXPECT_EQ(W().Coins(), 0);
    EXPECT_EQ(T().notice(), CoinTransfer::kMovedNotice);
}

TEST_F(CoinTransferTest, ExpiredOrCancelledCodesFreeTheWalletAndChangeNothing) {
    struct Case {
        const char* state;
        const char* notice;
    } cases[] = {{"expired", "THE CODE EXPIRED: YOUR COINS STAY HERE"},
                 {"cancelled", "THE CODE WAS CANCELLED: YOUR COINS STAY HERE"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        T().AskForCode();
        Run(5);
        ASSERT_EQ(T().phase(), CoinTransfer::Phase::Open);
        model.transfers[T().code()] = c.state;
        Run(400);
        EXPECT_EQ(T().phase(), CoinTransfer::Phase::None);
        EXPECT_EQ(T().notice(), c.notice);
        EXPECT_EQ(W().Coins(), 1000);
    }
    // An expired code typed on another device: refused, nothing changes.
    std::string code = model.transfers.begin()->first;
    SwitchTo("second");
    ASSERT_TRUE(T().Redeem(code));
    Run(10);
    EXPECT_EQ(T().notice(), "THIS CODE HAS EXPIRED");
    EXPECT_EQ(W().Coins(), 1000);
}

TEST_F(CoinTransferTest, ARedeemThatWentOutWaitsForItsAnswerEvenWithNoServerNamed) {
    T().AskForCode();
    Run(5);
    std::string code = T().code();
    SwitchTo("second");
    SignUp();
    ASSERT_TRUE(T().Redeem(code));
    http.lose = true;
    Run(5);
    http.lose = false;
    Settings::Set("services.host", "");
    SwitchTo("second");
    Run(400);
    EXPECT_EQ(T().phase(), CoinTransfer::Phase::Redeeming);  // the service may have handed the wallet over
    Settings::Set("services.host", "http://127.0.0.1:9");
    Run(400);
    EXPECT_EQ(W().Coins(), 2000);
    // A code typed while no server is named never went out: it is given up at once.
    Settings::Set("services.host", "");
    ASSERT_TRUE(T().Redeem(code));
    Run(10);
    EXPECT_EQ(T().notice(), "NO CONNECTION: TRY AGAIN LATER");
}

TEST(CoinTransferCode, TypedCodesAreEightLettersAndDigitsWithAnOptionalDash) {
    EXPECT_EQ(CoinTransfer::NormaliseCode("abcd-2345"), "ABCD-2345");
    EXPECT_EQ(CoinTransfer::NormaliseCode("ABCD2345"), "ABCD-2345");
    EXPECT_EQ(CoinTransfer::NormaliseCode(" ab cd 23 45 "), "ABCD-2345");
    for (const char* bad : {"", "ABCD-234", "ABCD-23456", "ABCD/2345", "ÄBCD-2345", "ABCD-234;"})
        EXPECT_EQ(CoinTransfer::NormaliseCode(bad), "") << bad;
}

}  // namespace
}  // namespace q
