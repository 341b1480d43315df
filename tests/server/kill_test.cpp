// A SIGKILL of the server in the middle of a stream of writes loses nothing it acknowledged: every score and
// event batch answered 200 before the kill is there after a restart on the same store.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "tests/server/ServerFixture.h"
#include "tests/server/ServerProcess.h"

namespace qs::test {
namespace {

using nlohmann::json;

struct Acked {
    std::string token;
    std::vector<std::string> batches, scores;
    int stoppedBy = 0;  // the status that ended the stream (0: no answer, the kill)
};

TEST(ServerKill, AcknowledgedWritesSurviveAKill) {
    const auto dir = FreshDir("qs-kill");
    const std::vector<std::string> args{"--data", (dir / "data").string(), "--rate-player", "0", "--rate-address", "0"};
    auto server = std::make_unique<ServerProcess>(args);
    constexpr int kWriters = 6;
    std::vector<Acked> acked(kWriters);
    for (auto& a : acked) {
        httplib::Client c("127.0.0.1", server->port());
        a.token = Call(c, "POST", "/api/v1/players", "", "{}").body.value("token", "");
        ASSERT_FALSE(a.token.empty());
    }
    // A second of play lets the balance grow to 801 times the first 1000; from there the scores only fall,
    // so every one is plausible.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    std::atomic<int> writes{0}, stopped{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            httplib::Client c("127.0.0.1", server->port());
            c.set_read_timeout(5);
            Acked& a = acked[static_cast<size_t>(w)];
            for (int i = 0;; ++i, ++writes) {
                const int64_t score = 800000 - i;
                const std::string id = "w" + std::to_string(w) + "-" + std::to_string(i);
                const Reply s =
                    Call(c, "POST", "/api/v1/scores", a.token,
                         json{{"board", "leaderboard_total_coins"}, {"score", score}, {"submitId", id}}.dump());
                if (s.status != 200) {
                    a.stoppedBy = s.status;
                    break;
                }
                a.scores.push_back(id);
                const Reply e = Call(c, "POST", "/api/v1/events", a.token,
                                     json{{"batchId", id},
                                          {"events",
                                           {{{"name", "round"},
                                             {"time", "2027-01-02T00:00:00Z"},
                                             {"session", "k"},
                                             {"params", {{"game", "poker"}, {"stake", 5}, {"paid", 0}}}}}}}
                                         .dump());
                if (e.status != 200) break;
                a.batches.push_back(id);
            }
            ++stopped;
        });
    while (writes < 600 && stopped == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    server->Kill();
    for (auto& t : writers) t.join();
    ASSERT_GE(writes, 600) << "a write was refused before the kill: " << acked[0].stoppedBy;

    server = std::make_unique<ServerProcess>(args);
    httplib::Client c("127.0.0.1", server->port());
    size_t checked = 0;
    for (const Acked& a : acked) {
        // A stored submission answers as it first did; a lost one would be judged again, and past the wallet's
        // range it is refused. (A write may also commit and die before its answer: more is stored, never less.)
        for (const std::string& id : a.scores) {
            const Reply again =
                Call(c, "POST", "/api/v1/scores", a.token,
                     json{{"board", "leaderboard_total_coins"}, {"score", 3000000000LL}, {"submitId", id}}.dump());
            EXPECT_EQ(again.status, 200) << "score " << id << " was acknowledged, then lost";
            ++checked;
        }
        for (const std::string& id : a.batches) {
            const Reply again =
                Call(c, "POST", "/api/v1/events", a.token, json{{"batchId", id}, {"events", json::array()}}.dump());
            EXPECT_EQ(again.body["duplicate"], true) << "batch " << id << " was acknowledged, then lost";
            ++checked;
        }
    }
    EXPECT_GE(checked, 1200u);
    server.reset();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qs::test
