// The libcurl HTTP client against servers on the loopback interface.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include "platform/Platforms.h"

namespace q {
namespace {
using namespace std::chrono_literals;

// A socket bound on 127.0.0.1; listening accepts connections that never get an answer.
struct RawSocket {
    // Owned by this object and closed in its destructor, which also gives the port back.
    int fd = -1;
    int port = 0;
    explicit RawSocket(bool listening) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, which makes bind pick a free one. getsockname then reads back which it
        // was, so parallel runs do not clash.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        // With a backlog the kernel completes the connection although nobody calls accept, so a
        // client connects and then waits. Without listen the port is taken but a connection to it
        // is refused.
        if (listening) ::listen(fd, 8);
    }
    ~RawSocket() { ::close(fd); }
};

// A small HTTP/1.1 server on 127.0.0.1 that answers each connection from a table of canned replies.
class LoopbackServer {
public:
    using Reply = std::function<void(int fd)>;
    // The server thread reads this without a lock, so it must be filled before Start and left
    // alone afterwards. Keys are compared with the request's whole path.
    std::map<std::string, Reply> routes;

    void Start() {
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() {
        // Serve sees the flag at its next turn. The thread is joined here, before the socket and
        // the routes it uses are destroyed; joinable is false if Start was never called.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    int port() const { return socket_.port; }

    static void Send(int fd, const std::string& data) {
        size_t off = 0;
        while (off < data.size()) {
            // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed
            // connection into an error return, where SIGPIPE would end the test process.
            ssize_t n = ::send(fd, data.data() + off, data.size() - off, MSG_NOSIGNAL);
            if (n <= 0) return;  // the client hung up (a capped answer)
            off += static_cast<size_t>(n);
        }
    }
    static Reply Answer(int status, const std::string& body, const std::string& extraHeaders = "") {
        // Captures by value, as the reply runs later on the server thread. Each extra header must
        // bring its own line end, because the blank line that closes the headers follows directly.
        return [=](int fd) {
            Send(fd, "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
                         "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body);
        };
    }

private:
    void Serve() {
        while (!stop_) {
            pollfd p{socket_.fd, POLLIN, 0};
            // Waits at most 20 ms, so that stop_ is looked at again even when no client connects.
            if (::poll(&p, 1, 20) <= 0) continue;
            int fd = ::accept(socket_.fd, nullptr, nullptr);
            if (fd < 0) continue;
            std::string request;
            char buf[1024];
            // A request may arrive in pieces; the blank line marks the end of its headers, and a
            // GET has no body to wait for.
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::recv(fd, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, static_cast<size_t>(n));
            }
            // In "GET /ok HTTP/1.1" the spaces are at 3 and 7, so the path is 3 characters from
            // position 4. A request without a space gives an empty path.
            size_t sp = request.find(' '), sp2 = request.find(' ', sp + 1);
            std::string path = sp == std::string::npos ? "" : request.substr(sp + 1, sp2 - sp - 1);
            auto it = routes.find(path);
            if (it != routes.end())
                it->second(fd);
            else
                Answer(404, "not here")(fd);
            ::close(fd);
        }
    }
    // Gives the member a default constructor that listens at once, so port() is valid before
    // Start.
    struct Listening : RawSocket {
        Listening() : RawSocket(true) {}
    } socket_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.routes["/ok"] = LoopbackServer::Answer(200, "hello");
        // 64 KiB must still be accepted while 1 MiB is refused, so the cap may not reject a body
        // of exactly this size.
        server.routes["/exact"] = LoopbackServer::Answer(200, std::string(64 * 1024, 'x'));
        server.routes["/big"] = LoopbackServer::Answer(200, std::string(1 << 20, 'x'));
        server.routes["/big-chunked"] = [](int fd) {
            // No length announced: the cap has to hold while the body streams in.
            LoopbackServer::Send(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
            // Chunk sizes are written in hex: 4000 is 16384 bytes, and 64 such chunks make 1 MiB.
            std::string chunk = "4000\r\n" + std::string(0x4000, 'y') + "\r\n";
            for (int i = 0; i < 64; ++i) LoopbackServer::Send(fd, chunk);
            LoopbackServer::Send(fd, "0\r\n\r\n");
        };
        server.routes["/to-ok"] = LoopbackServer::Answer(302, "", "Location: /ok\r\n");
        elsewhere.routes["/ok"] = [this](int fd) {
            ++elsewhereHits;
            LoopbackServer::Answer(200, "from elsewhere")(fd);
        };
        elsewhere.Start();
        server.routes["/to-elsewhere"] = LoopbackServer::Answer(
            307, "", "Location: http://127.0.0.1:" + std::to_string(elsewhere.port()) + "/ok\r\n");
        server.routes["/to-file"] = LoopbackServer::Answer(302, "", "Location: file:///etc/hostname\r\n");
        server.Start();
        port = server.port();
        client = CreateHttpClient();
        // The counter is atomic, so the callback may run on a thread other than the test's.
        client->SetOnAnswer([this] { ++wakeUps; });
    }
    void TearDown() override { client.reset(); }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    // Polls like the frame loop does until every answer is in (bounded, so a hang fails instead of blocking).
    void PollUntilDone(const std::vector<std::shared_ptr<HttpResponse>>& rs) {
        // Longer than the 5 second limit of the requests waited for here, so their own timeouts
        // come first.
        auto deadline = std::chrono::steady_clock::now() + 15s;
        auto allDone = [&] { return std::all_of(rs.begin(), rs.end(), [](auto& r) { return r->done; }); };
        while (!allDone() && std::chrono::steady_clock::now() < deadline) {
            client->Poll();
            std::this_thread::sleep_for(5ms);
        }
        // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
        ASSERT_TRUE(allDone());
    }

    LoopbackServer server;
    LoopbackServer elsewhere;  // another port: a redirect's target, never to be asked
    std::atomic<int> elsewhereHits{0};
    int port = 0;
    std::atomic<int> wakeUps{0};
    std::unique_ptr<CurlHttpClient> client;
};

TEST_F(HttpClientTest, AnswersArriveOnlyThroughPoll) {
    // A bodySize of npos means the size is not checked. error is a piece of text to be found in
    // the message; an empty one matches anything, and the test of error.empty() against ok covers
    // the rest.
    struct Case {
        const char* path;
        bool ok;
        long status;
        size_t bodySize;
        const char* error;
    };
    const Case cases[] = {
        {"/ok", true, 200, 5, ""},
        {"/exact", true, 200, 64 * 1024, ""},
        {"/missing", false, 404, std::string::npos, "404"},
        {"/big", false, 200, 0, "larger"},
        {"/big-chunked", false, 200, 0, "larger"},
        // The answer is the asked host's own: no redirect is followed, not even on the same host.
        {"/to-ok", false, 302, std::string::npos, "redirects are not followed"},
        {"/to-elsewhere", false, 307, std::string::npos, "redirects are not followed"},
        {"/to-file", false, 302, std::string::npos, ""},
    };
    std::vector<std::shared_ptr<HttpResponse>> rs;
    for (const Case& c : cases) rs.push_back(client->Get(Url(c.path), 5));
    // Added after the table's requests, so rs[i] still belongs to cases[i] and this one is
    // rs.back().
    rs.push_back(client->Get("file:///etc/hostname", 5));
    std::this_thread::sleep_for(300ms);  // long enough for the loopback answers to be in
    for (auto& r : rs) EXPECT_FALSE(r->done) << "answered outside Poll";
    EXPECT_TRUE(client->AnswersReady());
    EXPECT_GT(wakeUps.load(), 0) << "a sleeping loop is told that answers wait";

    PollUntilDone(rs);
    EXPECT_FALSE(client->Busy());
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const HttpResponse& r = *rs[i];
        SCOPED_TRACE(c.path);
        EXPECT_EQ(r.ok, c.ok) << r.error;
        EXPECT_EQ(r.status, c.status);
        if (c.bodySize != std::string::npos) {
            EXPECT_EQ(r.body.size(), c.bodySize);
        }
        EXPECT_EQ(r.error.empty(), c.ok) << r.error;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
    EXPECT_EQ(rs[0]->body, "hello");
    EXPECT_EQ(elsewhereHits.load(), 0);
    EXPECT_FALSE(rs.back()->ok) << "only http and https are fetched";
    EXPECT_EQ(rs.back()->status, 0);
}

TEST_F(HttpClientTest, SilentServerTimesOutAndRefusedConnectionFails) {
    RawSocket silent(true), closed(false);
    auto slow = client->Get("http://127.0.0.1:" + std::to_string(silent.port) + "/time", 1.0);
    auto refused = client->Get("http://127.0.0.1:" + std::to_string(closed.port) + "/time", 1.0);
    PollUntilDone({slow, refused});
    EXPECT_FALSE(slow->ok);
    // No HTTP reply came in at all, so the status stays 0; the same holds for the refused
    // connection.
    EXPECT_EQ(slow->status, 0);
    EXPECT_NE(slow->error.find("timed out"), std::string::npos) << slow->error;
    EXPECT_FALSE(refused->ok);
    EXPECT_EQ(refused->status, 0);
    EXPECT_FALSE(refused->error.empty());
}

TEST_F(HttpClientTest, DestroyingTheClientAbortsRequestsInFlight) {
    RawSocket silent(true);
    auto r = client->Get("http://127.0.0.1:" + std::to_string(silent.port) + "/", 60);
    auto ok = client->Get(Url("/ok"), 60);
    std::this_thread::sleep_for(100ms);
    client.reset();  // must return without waiting for the minute
    // The test shares ownership of the responses, so they can still be read after the client is
    // gone.
    EXPECT_TRUE(r->done);
    EXPECT_FALSE(r->ok);
    // This request may have been answered or cut off by the reset, so only its being finished is
    // checked.
    EXPECT_TRUE(ok->done);
}

}  // namespace
}  // namespace q
