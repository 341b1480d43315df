// Load on quintaro-server from simulated players, loopback only: each player registers, sends scores and
// event batches, and reads the leaderboard. Phases run one after another over a fixed number of connections;
// the whole run stops at --max-seconds whatever is left. Prints requests a second and latency per phase.
//
//   quintaro_bench_server_load --ports 8000[,8001] [--players 10000] [--writes 10] [--connections 64]
//                              [--max-seconds 300]
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

struct Options {
    std::vector<int> ports;
    int players = 10000, writes = 10, connections = 64, maxSeconds = 300, eventsPerBatch = 5;
};

// The result of one phase, shared by its threads. The mutex guards latencies and firstFailure;
// failures is atomic, so counting needs no lock.
struct Phase {
    std::string name;
    std::vector<double> latencies;  // milliseconds
    std::mutex mutex;
    std::atomic<int> failures{0};
    std::string firstFailure;
    double seconds = 0;
};

void Report(Phase& p) {
    std::sort(p.latencies.begin(), p.latencies.end());
    // Takes the sample at position q times the count: with 200 samples p50 is index 100 and p99 is
    // index 198. The clamp keeps the index inside the list, and an empty phase gives 0.
    const auto at = [&](double q) {
        return p.latencies.empty()
                   ? 0.0
                   : p.latencies[std::min(p.latencies.size() - 1, static_cast<size_t>(q * p.latencies.size()))];
    };
    // Failed requests are part of the request count and the latencies. The floor of 1e-9 seconds
    // avoids a division by zero.
    std::printf("%-12s %8zu requests %7.2f s %9.0f req/s  p50 %6.2f ms  p99 %6.2f ms  max %7.2f ms  failed %d\n",
                p.name.c_str(), p.latencies.size(), p.seconds, p.latencies.size() / std::max(p.seconds, 1e-9), at(0.5),
                at(0.99), p.latencies.empty() ? 0.0 : p.latencies.back(), p.failures.load());
    std::fflush(stdout);
}

// Runs `work(connection, item)` for items 0..count-1 over the connections, timing each request.
template <typename Work>
void RunPhase(const Options& o, Phase& phase, int count, Clock::time_point deadline, Work work) {
    // One counter for all threads: next++ hands each item to exactly one of them, so a quick
    // connection simply does more items.
    std::atomic<int> next{0};
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < o.connections; ++c)
        threads.emplace_back([&, c] {
            // Connections are dealt over the ports in turn: with 8000,8001 the even ones use 8000
            // and the odd ones 8001. main has made sure that the list is not empty, as the modulo
            // needs.
            httplib::Client cli("127.0.0.1", o.ports[static_cast<size_t>(c) % o.ports.size()]);
            cli.set_keep_alive(true);
            cli.set_tcp_nodelay(true);
            cli.set_read_timeout(30);
            // Times are collected per thread and merged once at the end, so waiting for the lock
            // does not disturb the measuring.
            std::vector<double> mine;
            // The deadline is checked before each item; a request already under way is allowed to
            // finish.
            for (int i; (i = next++) < count && Clock::now() < deadline;) {
                const auto t0 = Clock::now();
                if (!work(cli, i) && phase.failures++ == 0) {
                    std::lock_guard lock(phase.mutex);
                    phase.firstFailure = "request " + std::to_string(i);
                }
                mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            }
            std::lock_guard lock(phase.mutex);
            phase.latencies.insert(phase.latencies.end(), mine.begin(), mine.end());
        });
    for (auto& t : threads) t.join();
    phase.seconds = std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--ports") {
            for (size_t at = 0; at < v.size();) {
                // Without a further comma find returns npos, which min turns into the end of the
                // text. "8000,8001" is cut at 0 to 4, then at 5 to 9.
                const size_t end = std::min(v.find(',', at), v.size());
                o.ports.push_back(std::stoi(v.substr(at, end - at)));
                at = end + 1;
            }
        } else if (a == "--players")
            o.players = std::stoi(v);
        else if (a == "--writes")
            o.writes = std::stoi(v);
        else if (a == "--connections")
            o.connections = std::stoi(v);
        else if (a == "--max-seconds")
            o.maxSeconds = std::stoi(v);
        else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (o.ports.empty()) {
        std::fprintf(stderr,
                     "usage: quintaro_bench_server_load --ports P[,P2] [--players N] [--writes N] [--connections N]\n");
        return 2;
    }
    // One deadline for the three phases together, so time spent registering is taken from the
    // writes and reads.
    const auto deadline = Clock::now() + std::chrono::seconds(o.maxSeconds);
    // One slot per player, sized up front: workers write different elements and nothing is
    // resized, so no lock is needed.
    std::vector<std::string> tokens(static_cast<size_t>(o.players));

    Phase join{"new players"};
    RunPhase(o, join, o.players, deadline, [&](httplib::Client& c, int i) {
        auto r = c.Post("/api/v1/players", "{}", "application/json");
        if (!r || r->status != 201) {
            std::fprintf(stderr, "new player: %s\n",
                         r ? std::to_string(r->status).c_str() : httplib::to_string(r.error()).c_str());
            return false;
        }
        // A reply without a token stores an empty string, which makes that player's writes count
        // as failures.
        tokens[static_cast<size_t>(i)] = json::parse(r->body).value("token", "");
        return true;
    });
    Report(join);

    // Half the writes are scores (falling from the 1000 a new player holds, so all plausible), half event
    // batches; each player's writes go in order.
    Phase writes{"writes"};
    const int total = o.players * o.writes;
    RunPhase(o, writes, total, deadline, [&](httplib::Client& c, int i) {
        // Works through the players round by round: with 10000 players, item 25003 is player 5003
        // at step 2.
        const int player = i % o.players, step = i / o.players;
        const std::string& token = tokens[static_cast<size_t>(player)];
        if (token.empty()) return false;
        const httplib::Headers h{{"Authorization", "Bearer " + token}};
        const std::string id = "b" + std::to_string(player) + "-" + std::to_string(step);
        // Even steps send a score, 1000 at step 0 and 992 at step 8; odd steps send an event
        // batch.
        if (step % 2 == 0) {
            auto r = c.Post("/api/v1/scores", h,
                            json{{"board", "leaderboard_total_coins"}, {"score", 1000 - step}, {"submitId", id}}.dump(),
                            "application/json");
            return r && r->status == 200;
        }
        {
            json events = json::array();
            // With five events, paid runs 0, 20, 0, 20, 0 against a stake of 10.
            for (int e = 0; e < o.eventsPerBatch; ++e)
                events.push_back({{"name", "round"},
                                  {"time", "2027-01-02T00:00:00Z"},
                                  {"session", "s" + std::to_string(player)},
                                  {"params", {{"game", "slots1"}, {"stake", 10}, {"paid", e % 2 ? 20 : 0}}}});
            auto r = c.Post("/api/v1/events", h, json{{"batchId", id}, {"events", events}}.dump(), "application/json");
            return r && r->status == 200;
        }
    });
    Report(writes);

    Phase reads{"leaderboard"};
    RunPhase(o, reads, o.players, deadline, [&](httplib::Client& c, int i) {
        const std::string& token = tokens[static_cast<size_t>(i)];
        auto r = c.Get("/api/v1/leaderboards/leaderboard_total_coins", {{"Authorization", "Bearer " + token}});
        return r && r->status == 200;
    });
    Report(reads);
    // Exits with 0 only when no request failed in any phase; items skipped because of the deadline
    // are not failures.
    return join.failures + writes.failures + reads.failures == 0 ? 0 : 1;
}
