// The service's HTTP API against each store: the same cases for SQLite and for PostgreSQL (skipped with a
// message when QUINTARO_TEST_PG is unset; the test command sets it).
#include <gtest/gtest.h>

#include "server/Service.h"
#include "tests/server/ServerFixture.h"

namespace qs::test {
namespace {

using nlohmann::json;

// Drives the HTTP API through a server running inside the test process, once per store kind, and
// calls Service directly where a case has to choose the time. SetUp builds a new server for each
// ServerApi case, and cases that need other options start a second one beside it. Requests go
// through Call with a token from NewPlayer, and the checks read the status and JSON body that come
// back. The expiry case and ServerStandings use no server: they open a store, build a Service on
// it and pass the moment in milliseconds.
class ServerApi : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        ServerOptions o;
        // The cases send many requests in a row from one address and expect no 429, so both rates
        // are 0. RequestsPastTheRateWait builds its own server with a rate.
        o.playerRate = 0, o.addressRate = 0;
        server = std::make_unique<TestServer>(GetParam(), o);
        // Skipping in SetUp keeps the test body from running, so the cases can use the server
        // without asking ok() again.
        if (!server->ok()) GTEST_SKIP() << server->skipReason();
    }
    // Each new score needs its own submitId, because a repeated one gets the first answer back
    // whatever the score is. The score is 64 bits wide so that a case can send a value beyond the
    // 32-bit range.
    Reply Score(const std::string& token, int64_t score, const std::string& submitId) {
        auto c = server->Client();
        return Call(c, "POST", "/api/v1/scores", token,
                    json{{"board", "leaderboard_total_coins"}, {"score", score}, {"submitId", submitId}}.dump());
    }
    // GoogleTest builds a new fixture object per case, so players, scores and submit ids do not
    // carry over from one case to the next.
    std::unique_ptr<TestServer> server;
};

TEST_P(ServerApi, TimeAnswerCarriesTheTimeOnItsThirdLine) {
    auto c = server->Client();
    auto res = c.Get("/api/timezone/Etc/UTC.txt");
    // The result is false when no answer came at all; stopping here keeps the lines below from
    // reading a missing response.
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Cache-Control"), "no-store");
    std::vector<std::string> lines;
    std::stringstream in(res->body);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_GE(lines.size(), 3u);
    // The label with its space is ten characters long, so the time itself starts at index 10.
    ASSERT_EQ(lines[2].substr(0, 10), "datetime: ");
    const auto t = ParseIsoTime(lines[2].substr(10));
    ASSERT_TRUE(t);
    const int64_t now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // Both times are in milliseconds: the answer may be up to five seconds off in either
    // direction, which leaves room for a slow request.
    EXPECT_LT(std::llabs(*t - now), 5000);
}

TEST_P(ServerApi, PlayersGetATokenThatOnlyTheyCanUse) {
    const std::string token = server->NewPlayer();
    ASSERT_GT(token.find('.'), 21u);
    auto c = server->Client();
    EXPECT_EQ(Call(c, "GET", "/api/v1/achievements", token).status, 200);
    // The part before the dot is the player's id; the cases below combine it with wrong endings.
    const std::string id = token.substr(0, token.find('.'));
    // In order: no token, a real id with a wrong ending, the id without a dot, an unknown id, and
    // the real token with one character too many. The last would pass if only the beginning were
    // compared.
    for (const std::string& bad : std::vector<std::string>{"", id + ".wrong", id, "nobody.x", token + "x"})
        EXPECT_EQ(Call(c, "GET", "/api/v1/achievements", bad).status, 401) << bad;
}

TEST_P(ServerApi, DisplayNamesFollowTheRules) {
    const std::string token = server->NewPlayer();
    auto c = server->Client();
    const Reply ok = Call(c, "PUT", "/api/v1/players/me/name", token, R"({"name":"Ace_of-Spades.7"})");
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body["name"], "Ace_of-Spades.7");
    // Each entry breaks one rule: empty, space in front, space behind, 17 characters where 16 are
    // allowed, a forbidden character, a number instead of a string, and no name at all.
    for (const char* bad : {R"({"name":""})", R"({"name":" lead"})", R"({"name":"trail "})",
                            R"({"name":"seventeen chars.."})", R"({"name":"semi;colon"})", R"({"name":5})", R"({})"}) {
        const Reply r = Call(c, "PUT", "/api/v1/players/me/name", token, bad);
        EXPECT_EQ(r.status, 400) << bad;
        // value() falls back to an empty text when the message is missing, so the check fails with
        // the name printed instead of throwing.
        EXPECT_NE(r.body.value("message", "").find("1 to 16"), std::string::npos) << bad;
    }
}

TEST_P(ServerApi, ScoresRankOnTheLeaderboardWithThePlayersAround) {
    std::vector<std::string> tokens;
    // The scores run 1000, 990, down to 870, so the player at index i has rank i + 1. Index 7
    // holds 1000 - 70 = 930 and is eighth.
    for (int i = 0; i < 14; ++i) {
        tokens.push_back(server->NewPlayer());
        ASSERT_EQ(Score(tokens.back(), 1000 - i * 10, "s" + std::to_string(i)).status, 200);
    }
    auto c = server->Client();
    ASSERT_EQ(Call(c, "PUT", "/api/v1/players/me/name", tokens[0], R"({"name":"Top"})").status, 200);
    const Reply r = Call(c, "GET", "/api/v1/leaderboards/leaderboard_total_coins", tokens[7]);
    ASSERT_EQ(r.status, 200);
    ASSERT_EQ(r.body["top"].size(), 14u);
    EXPECT_EQ(r.body["top"][0]["name"], "Top");
    EXPECT_EQ(r.body["top"][0]["score"], 1000);
    // Only the first player was given a name; the others appear as "Player " and the first four
    // characters of their id.
    EXPECT_EQ(r.body["top"][1]["name"], "Player " + tokens[1].substr(0, 4));
    EXPECT_EQ(r.body["top"][7]["me"], true);
    EXPECT_EQ(r.body["me"]["rank"], 8);
    EXPECT_EQ(r.body["me"]["score"], 930);
    // The rows run from rank 8 - 5 = 3 to rank 8 + 5 = 13. Both ends lie inside the 14 players, so
    // nothing is cut off and the player sits at index 5.
    ASSERT_EQ(r.body["around"].size(), 11u);  // five above, the player, five below
    EXPECT_EQ(r.body["around"][0]["rank"], 3);
    EXPECT_EQ(r.body["around"][5]["me"], true);
    EXPECT_EQ(r.body["around"][10]["rank"], 13);
    // The best stays when the balance falls; a player without a score has no rank.
    ASSERT_EQ(Score(tokens[0], 10, "low").body["best"], 1000);
    EXPECT_TRUE(
        Call(c, "GET", "/api/v1/leaderboards/leaderboard_total_coins", server->NewPlayer()).body["me"].is_null());
    EXPECT_EQ(Call(c, "GET", "/api/v1/leaderboards/nope", tokens[0]).status, 404);
}

TEST_P(ServerApi, ImplausibleScoresAreRefusedAndNeverShown) {
    const std::string token = server->NewPlayer();
    // A new player holds 1000; a round later at most 801 times that, far below the wallet's top.
    const Reply refused = Score(token, 2000000000, "far");
    // 801 times 1000 is 801000, so the score is out of reach although it still fits in 32 bits.
    // The request is well formed, hence 422 and not the 400 that a field of the wrong kind gets.
    EXPECT_EQ(refused.status, 422);
    EXPECT_EQ(refused.body["error"], "implausible");
    auto c = server->Client();
    EXPECT_TRUE(Call(c, "GET", "/api/v1/leaderboards/leaderboard_total_coins", token).body["top"].empty());
    EXPECT_EQ(Score(token, 3000000000, "past").status, 422);  // past the wallet's 32-bit range, ever
}

TEST_P(ServerApi, ASubmitIdAnswersTheSameTwice) {
    const std::string token = server->NewPlayer();
    const Reply first = Score(token, 1200, "same");
    // The second request carries another score on purpose: an equal body shows that the answer
    // belongs to the submitId and that 1100 was not judged anew.
    const Reply again = Score(token, 1100, "same");
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(again.body, first.body);
    // A new id is judged again, but 900 is below the kept 1200, so the best does not move.
    EXPECT_EQ(Score(token, 900, "other").body["best"], 1200);
}

TEST_P(ServerApi, FieldsOfTheWrongKindAreRefusedByName) {
    const std::string token = server->NewPlayer();
    auto c = server->Client();
    // The field column is text the message must contain. It is usually the path of the bad field,
    // with the index inside an array, and "object" or "JSON" where the body as a whole cannot be
    // used.
    const struct {
        const char* path;
        const char* body;
        const char* field;
    } cases[] = {
        {"/api/v1/scores", R"({"board":"leaderboard_total_coins","score":-1,"submitId":"a"})", "score"},
        {"/api/v1/scores", R"({"board":"leaderboard_total_coins","score":1.5,"submitId":"a"})", "score"},
        {"/api/v1/scores", R"({"board":"leaderboard_total_coins","score":1})", "submitId"},
        {"/api/v1/scores", R"([1,2])", "object"},
        {"/api/v1/scores", R"({"board":)", "JSON"},
        {"/api/v1/achievements", R"({"id":"a","progress":101,"submitId":"x"})", "progress"},
        {"/api/v1/events", R"({"batchId":"b","events":[{"name":"x","session":"s","time":"yesterday"}]})",
         "events[0].time"},
        {"/api/v1/events", R"({"batchId":"b","events":[{"name":"round","session":"s","time":"2027-01-01T00:00:00Z",
           "params":{"game":"poker","stake":"ten","paid":0}}]})",
         "events[0].params.stake"},
        {"/api/v1/transfers", R"({"coins":"all","freeVideos":0})", "coins"},
    };
    for (const auto& k : cases) {
        const Reply r = Call(c, "POST", k.path, token, k.body);
        EXPECT_EQ(r.status, 400) << k.body;
        EXPECT_NE(r.body.value("message", "").find(k.field), std::string::npos) << r.body.dump();
    }
    // 300 KiB of spaces is not valid JSON either; 413 instead of 400 shows that the size is judged
    // before the content.
    const std::string huge(300 * 1024, ' ');
    EXPECT_EQ(Call(c, "POST", "/api/v1/events", token, huge).status, 413);
}

TEST_P(ServerApi, AchievementsKeepTheirBestProgress) {
    const std::string token = server->NewPlayer();
    auto c = server->Client();
    EXPECT_EQ(Call(c, "POST", "/api/v1/achievements", token,
                   R"({"id":"achievement_bronze_medal","progress":60,"submitId":"1"})")
                  .body["progress"],
              60);
    // The submitId differs from the first call's, so this is a new report and not a repeated
    // answer: 20 is accepted and the answer still gives 60.
    EXPECT_EQ(Call(c, "POST", "/api/v1/achievements", token,
                   R"({"id":"achievement_bronze_medal","progress":20,"submitId":"2"})")
                  .body["progress"],
              60);
    const Reply all = Call(c, "GET", "/api/v1/achievements", token);
    // Comparing the whole array also shows that two reports for one achievement leave a single
    // entry.
    EXPECT_EQ(all.body["achievements"], json::parse(R"([{"id":"achievement_bronze_medal","progress":60}])"));
}

TEST_P(ServerApi, AnEventBatchIsStoredOnce) {
    const std::string token = server->NewPlayer();
    auto c = server->Client();
    // The three events cover three spellings of a time: whole seconds, a fraction of a second, and
    // an offset in place of Z.
    const std::string batch = R"({"batchId":"b-1","events":[
        {"name":"session_start","time":"2027-01-02T00:00:00Z","session":"s1","params":{}},
        {"name":"round","time":"2027-01-02T00:00:01.5Z","session":"s1","params":{"game":"poker","stake":10,"paid":20}},
        {"name":"customEventGameWin","time":"2027-01-02T00:00:02+01:00","session":"s1","params":{"value":20}}]})";
    const Reply first = Call(c, "POST", "/api/v1/events", token, batch);
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.body["stored"], 3);
    EXPECT_EQ(first.body["duplicate"], false);
    // Sending a batch again is answered with 200, so a client that lost the answer can repeat it
    // without handling an error.
    const Reply again = Call(c, "POST", "/api/v1/events", token, batch);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body["duplicate"], true);
}

TEST_P(ServerApi, ATransferMovesTheWalletOnce) {
    const std::string from = server->NewPlayer(), to = server->NewPlayer(), third = server->NewPlayer();
    auto c = server->Client();
    const Reply made =
        Call(c, "POST", "/api/v1/transfers", from,
             R"({"coins":250000,"freeVideos":3,"achievements":[{"id":"achievement_gold","progress":100}]})");
    ASSERT_EQ(made.status, 201);
    const std::string code = made.body["code"];
    // Eight characters and a dash at index 4. The characters 0, 1, I, L and O are easily mistaken
    // for one another and do not occur.
    ASSERT_EQ(code.size(), 9u);
    EXPECT_EQ(code[4], '-');
    EXPECT_EQ(code.find_first_of("01ILO"), std::string::npos);
    EXPECT_EQ(Call(c, "GET", "/api/v1/transfers/" + code, from).body["state"], "open");
    // Another player gets the same 404 as for a code that was never made, so the answer does not
    // give away that the code exists.
    EXPECT_EQ(Call(c, "GET", "/api/v1/transfers/" + code, to).status, 404);  // only its maker sees it
    // The refused attempt must leave the code open, since the receiver redeems it below.
    EXPECT_EQ(Call(c, "POST", "/api/v1/transfers/" + code + "/redeem", from).body["error"], "own_code");

    std::string typed = code;  // as typed on a phone: lower case, no dash
    // Removing the dash turns ABCD-EFGH into ABCDEFGH, and the loop makes it abcdefgh; the server
    // has to find the same transfer.
    typed.erase(4, 1);
    for (char& ch : typed) ch = static_cast<char>(std::tolower(ch));
    const Reply got = Call(c, "POST", "/api/v1/transfers/" + typed + "/redeem", to);
    ASSERT_EQ(got.status, 200);
    EXPECT_EQ(got.body["coins"], 250000);
    EXPECT_EQ(got.body["freeVideos"], 3);
    EXPECT_EQ(Call(c, "GET", "/api/v1/achievements", to).body["achievements"][0]["id"], "achievement_gold");
    EXPECT_EQ(Call(c, "GET", "/api/v1/transfers/" + code, from).body["state"], "redeemed");
    // The receiver asking again (its answer lost) gets the same wallet; nothing moves twice.
    EXPECT_EQ(Call(c, "POST", "/api/v1/transfers/" + code + "/redeem", to).body, got.body);
    const Reply reused = Call(c, "POST", "/api/v1/transfers/" + code + "/redeem", third);
    EXPECT_EQ(reused.status, 409);
    EXPECT_EQ(reused.body["error"], "used");
    // A redeemed code can no longer be cancelled, not even by its maker.
    EXPECT_EQ(Call(c, "DELETE", "/api/v1/transfers/" + code, from).status, 409);
    // The moved coins count toward the receiver's plausible score at once, once.
    EXPECT_EQ(Score(to, 251000, "after-move").status, 200);
    // The receiver's 1000 and the moved 250000 make 251000, which was just accepted. Had the
    // repeated redeem counted too, the limit would be 501000 and 300000 would pass.
    EXPECT_EQ(Score(to, 300000, "twice").status, 422);
    EXPECT_EQ(Call(c, "POST", "/api/v1/transfers/ZZZZ-ZZZZ/redeem", to).status, 404);
}

TEST_P(ServerApi, ANewCodeCancelsTheOldOne) {
    const std::string from = server->NewPlayer(), to = server->NewPlayer();
    auto c = server->Client();
    // A player has at most one open code: making the second cancels the first without a DELETE.
    const std::string first = Call(c, "POST", "/api/v1/transfers", from, R"({"coins":5,"freeVideos":0})").body["code"];
    const std::string second = Call(c, "POST", "/api/v1/transfers", from, R"({"coins":5,"freeVideos":0})").body["code"];
    EXPECT_EQ(Call(c, "GET", "/api/v1/transfers/" + first, from).body["state"], "cancelled");
    // A cancelled code answers 410, which sets it apart from a redeemed one with 409 and an
    // unknown one with 404.
    EXPECT_EQ(Call(c, "POST", "/api/v1/transfers/" + first + "/redeem", to).status, 410);
    EXPECT_EQ(Call(c, "DELETE", "/api/v1/transfers/" + second, from).body["state"], "cancelled");
    EXPECT_EQ(Call(c, "POST", "/api/v1/transfers/" + second + "/redeem", to).status, 410);
}

TEST_P(ServerApi, RequestsPastTheRateWait) {
    ServerOptions o;
    // The burst lets three calls through at once, and the fourth is told to wait one second. All
    // three succeed right after NewPlayer, so creating the player takes nothing from the burst.
    o.playerRate = 1, o.playerBurst = 3;
    TestServer limited(GetParam(), o);
    const std::string token = limited.NewPlayer();
    auto c = limited.Client();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Call(c, "GET", "/api/v1/achievements", token).status, 200);
    const Reply r = Call(c, "GET", "/api/v1/achievements", token);
    EXPECT_EQ(r.status, 429);
    EXPECT_EQ(r.retryAfter, "1");
}

TEST_P(ServerApi, TheDashboardNeedsTheStudioKey) {
    ServerOptions o;
    o.dashboardToken = "studio-key-0123456789";
    TestServer s(GetParam(), o);
    const std::string token = s.NewPlayer();
    auto c = s.Client();
    // More rounds than one insert statement takes.
    json events = json::array();
    // The events carry the present time so that they fall on the last day of the dashboard's
    // range.
    const std::string now = IsoMillis(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
    for (int i = 0; i < 120; ++i)
        events.push_back({{"name", "round"},
                          {"time", now},
                          {"session", "s"},
                          {"params", {{"game", "slots1"}, {"stake", 100}, {"paid", 80}}}});
    ASSERT_EQ(Call(c, "POST", "/api/v1/events", token, json{{"batchId", "d"}, {"events", events}}.dump()).status, 200);
    EXPECT_EQ(Call(c, "GET", "/api/v1/dashboard", token).status, 401);
    // The key without its last character must fail like any other wrong key.
    EXPECT_EQ(Call(c, "GET", "/api/v1/dashboard", "studio-key-012345678").status, 401);
    const Reply d = Call(c, "GET", "/api/v1/dashboard?days=7", "studio-key-0123456789");
    ASSERT_EQ(d.status, 200);
    EXPECT_EQ(d.body["players"].size(), 7u);
    // With days=7 the lists hold seven entries and index 6 is today. The player counts once
    // despite 120 events.
    EXPECT_EQ(d.body["players"][6], 1);
    EXPECT_EQ(d.body["games"]["slots1"]["rounds"][6], 120);
    EXPECT_EQ(d.body["games"]["slots1"]["staked"][6], 12000);
    // 120 rounds at 100 stake 12000 and pay 120 * 80 = 9600, and 9600 / 12000 is 0.8.
    EXPECT_DOUBLE_EQ(d.body["games"]["slots1"]["measuredReturn"].get<double>(), 0.8);
    // No poker round was sent, so the exact return does not depend on stored events.
    EXPECT_NEAR(d.body["games"]["poker"]["exactReturn"].get<double>(), 0.995439, 1e-6);
    EXPECT_EQ(d.body["retention"][0]["newPlayers"], 1);
    EXPECT_EQ(Call(c, "GET", "/api/v1/dashboard?days=0", "studio-key-0123456789").status, 400);
    // The login form sets the cookie the page's script fetches with.
    auto login = c.Post("/dashboard/login", "token=studio-key-0123456789", "application/x-www-form-urlencoded");
    ASSERT_TRUE(login);
    // The client must see the redirect itself; if it followed it, the answer carrying the cookie
    // would be lost.
    EXPECT_EQ(login->status, 303);
    const std::string cookie = login->get_header_value("Set-Cookie");
    EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
    // Only the name=value part before the first semicolon goes back to the server; the rest are
    // attributes for the browser. No bearer token is sent, so the cookie alone has to open the
    // dashboard.
    auto page = c.Get("/api/v1/dashboard", {{"Cookie", cookie.substr(0, cookie.find(';'))}});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
}

INSTANTIATE_TEST_SUITE_P(Store, ServerApi, ::testing::Values("sqlite", "postgresql"));

// Expiry needs the clock: the service is called with the moment itself.
TEST(ServerTransfers, AnExpiredCodeChangesNothing) {
    const auto dir = FreshDir("qs-expiry");
    auto store = OpenStore(StoreOptions{dir.string(), "", false});
    GrowthLimits limits;
    std::string error;
    ASSERT_TRUE(ReadGrowthLimits(QUINTARO_ASSET_DIR, limits, error)) << error;
    Service s(*store, limits, {"leaderboard_total_coins"});
    const int64_t t0 = 1798850000000;
    const std::string from = s.CreatePlayer(t0).body["id"], to = s.CreatePlayer(t0).body["id"];
    const std::string code = s.CreateTransfer(from, TransferRequest{100, 1, {}}, t0).body["code"];
    // Minutes times 60000 gives milliseconds. This is the first moment at which the code no longer
    // counts: one millisecond earlier it is still open.
    const int64_t late = t0 + kTransferMinutes * 60000;
    EXPECT_EQ(s.TransferState(from, code, late - 1).body["state"], "open");
    EXPECT_EQ(s.TransferState(from, code, late).body["state"], "expired");
    const Answer a = s.RedeemTransfer(to, code, late);
    EXPECT_EQ(a.status, 410);
    EXPECT_EQ(a.body["error"], "expired");
    // The refused redeem must not have marked the code as redeemed.
    EXPECT_EQ(s.TransferState(from, code, late).body["state"], "expired");
    // The store is closed before its folder goes, so that no database file is still open when it
    // is deleted.
    store.reset();
    std::filesystem::remove_all(dir);
}

// The leaderboard answers from standings read at most once a second: the service is called with the moment
// itself, so the test steps past that second instead of waiting for it.
class ServerStandings : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        std::string skip;
        const std::string url = StoreUrl(GetParam(), skip);
        // The reason is checked before the store is opened, since there is no usable URL when it
        // is set.
        if (!skip.empty()) GTEST_SKIP() << skip;
        store = OpenStore(StoreOptions{dir.string(), url, false});
        std::string error;
        ASSERT_TRUE(ReadGrowthLimits(QUINTARO_ASSET_DIR, limits, error)) << error;
        service = std::make_unique<Service>(*store, limits, std::set<std::string>{kBoard});
    }
    // Takes things down in the reverse order of their use: the service works on the store, and the
    // store keeps its files in the folder. It also runs after a skip, when both pointers are still
    // null and reset does nothing.
    void TearDown() override {
        service.reset();
        store.reset();
        std::filesystem::remove_all(dir);
    }
    std::string Player() { return service->CreatePlayer(t0).body["id"]; }
    // The submitId is made from the moment, so one player needs a different moment for each score
    // or the second would only repeat the first answer. Different players may share a moment,
    // because ids count per player. A failed ASSERT leaves this helper, not the calling test.
    void Score(const std::string& player, int64_t score, int64_t at) {
        ASSERT_EQ(service->SubmitScore(player, ScoreRequest{kBoard, score, "s" + std::to_string(at)}, at).status, 200);
    }
    static constexpr const char* kBoard = "leaderboard_total_coins";
    const int64_t t0 = 1798850000000;
    // Made when the fixture is constructed, so the folder is there for TearDown even if SetUp
    // skips.
    const std::filesystem::path dir = FreshDir("qs-standings");
    GrowthLimits limits;
    std::unique_ptr<Store> store;
    std::unique_ptr<Service> service;
};

TEST_P(ServerStandings, RanksFollowNewScoresWithinASecondAndTheOwnBestAtOnce) {
    const std::string a = Player(), b = Player(), c = Player();
    Score(a, 3000, t0 + 2000);
    Score(b, 2000, t0 + 2000);
    Score(c, 2000, t0 + 2000);
    ASSERT_EQ(service->SetName(b, "Bee").status, 200);
    const int64_t t1 = t0 + 3000;
    // Equal scores rank by id, the same in the top, the player's rank and the players around.
    const json first = service->Leaderboard(kBoard, c, t1).body;
    ASSERT_EQ(first["top"].size(), 3u);
    // The ids differ from run to run, so the order of b and c is worked out here: the smaller id
    // comes first. If c < b, c is second and b third; otherwise the other way round.
    const int64_t cRank = c < b ? 2 : 3;
    EXPECT_EQ(first["me"]["rank"], cRank);
    EXPECT_EQ(first["top"][cRank - 1]["me"], true);
    ASSERT_EQ(first["around"].size(), 3u);
    // With three players the rows around are cut at both ends of the board, so they must match the
    // top row by row.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(first["around"][i]["rank"], i + 1);
        EXPECT_EQ(first["around"][i]["score"], first["top"][i]["score"]);
        EXPECT_EQ(first["around"][i]["me"], first["top"][i]["me"]);
        EXPECT_EQ(first["around"][i]["name"], first["top"][i]["name"]);
    }
    // Bee takes whichever of ranks 2 and 3 c does not have, at index 2 or 1.
    EXPECT_EQ(first["top"][cRank == 2 ? 2 : 1]["name"], "Bee");

    // The player's own new best shows at once, placed among the others.
    Score(c, 4000, t1);
    // The standings read at t1 are only 10 ms old and still show c with 2000. The new 4000 is
    // placed into them for c alone, and c's old row must go, which is why three rows remain.
    const json own = service->Leaderboard(kBoard, c, t1 + 10).body;
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(own["me"], (json{{"rank", 1}, {"score", 4000}}));
    ASSERT_EQ(own["around"].size(), 3u);
    EXPECT_EQ(own["around"][0]["me"], true);
    EXPECT_EQ(own["around"][1]["score"], 3000);
    EXPECT_EQ(own["around"][2]["rank"], 3);

    // Everybody else sees it once the standings are a second old.
    const json later = service->Leaderboard(kBoard, a, t1 + 1000).body;
    EXPECT_EQ(later["me"]["rank"], 2);
    EXPECT_EQ(later["top"][0]["score"], 4000);
    EXPECT_EQ(later["top"][1]["me"], true);

    // A clock set back reads them again as well.
    Score(b, 5000, t1 + 1000);
    // t0 lies before the last read, so the standings' age is negative. Waiting for it to reach a
    // second would keep old ranks until the clock caught up; reading anew gives b 5000, c 4000 and
    // a 3000.
    const json back = service->Leaderboard(kBoard, a, t0).body;
    EXPECT_EQ(back["me"]["rank"], 3);
    EXPECT_EQ(back["top"][0]["score"], 5000);

    // A player without a score has no rank and sees the board.
    const json none = service->Leaderboard(kBoard, Player(), t0).body;
    EXPECT_TRUE(none["me"].is_null());
    EXPECT_TRUE(none["around"].empty());
    EXPECT_EQ(none["top"].size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Store, ServerStandings, ::testing::Values("sqlite", "postgresql"));

}  // namespace
}  // namespace qs::test
