// The web-server faults a server on the open network must not have: malformed targets, abandoned downloads
// leaking files, symlinks out of the site, missing security headers, twins served to the wrong browser.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/server/ServerFixture.h"
#include "tests/server/ServerProcess.h"

namespace qs::test {
namespace {

namespace fs = std::filesystem;

// Runs a real server process over a freshly built site and checks the raw bytes it sends back.
// SetUp lays out small files, one large download and three symlinks before it starts the process,
// so the whole site exists when the first request arrives. Get writes a request by hand, which
// lets malformed targets through unchanged, and StatusOf reduces the answer to a number. The TLS
// test does not use the fixture: it makes its own directory, certificate and server.
class ServerFaults : public ::testing::Test {
protected:
    void SetUp() override {
        dir = FreshDir("qs-faults");
        site = dir / "site";
        fs::create_directories(site / "sub");
        std::ofstream(site / "index.html") << "<!doctype html><title>Q</title>";
        std::ofstream(site / "loader.js") << "console.log('plain');";
        std::ofstream(site / "loader.js.gz") << "GZIPPED-TWIN";
        std::ofstream(site / "sw.js") << "// worker";
        std::ofstream big(site / "quintaro.data", std::ios::binary);
        // 24 chunks of 1 MiB make 25,165,824 bytes, so a client that reads at most 1024 of them
        // and closes leaves nearly the whole file unread.
        const std::string chunk(1 << 20, 'x');
        for (int i = 0; i < 24; ++i) big << chunk;
        // Closing flushes the stream. Left to its destructor, the file could still be short when
        // the server starts below.
        big.close();
        fs::create_symlink("/etc/passwd", site / "passwd");
        // Here the link is a directory in the middle of the requested path, so checking only the
        // last component would not catch it.
        fs::create_symlink("/etc", site / "sub" / "etc");
        fs::create_symlink("index.html", site / "home.html");  // inside the root: fine
        server = std::make_unique<ServerProcess>(
            std::vector<std::string>{"--site", site.string(), "--data", (dir / "data").string()});
    }
    void TearDown() override {
        // The server's destructor waits for the process to exit, so nothing is still using the
        // directory when it is removed.
        server.reset();
        fs::remove_all(dir);
    }
    // Each extra header must bring its own \r\n, because the text is spliced in just before the
    // Connection line. Asking for close lets RawExchange finish at the end of the stream even when
    // an answer has no Content-Length.
    std::string Get(const std::string& target, const std::string& headers = "") {
        return RawExchange(server->port(),
                           "GET " + target + " HTTP/1.1\r\nHost: t\r\n" + headers + "Connection: close\r\n\r\n");
    }
    fs::path dir, site;
    std::unique_ptr<ServerProcess> server;
};

TEST_F(ServerFaults, MalformedTargetsAreRefusedAndTheServerStays) {
    for (const char* target : {"//[::1/", "http://a:99999/", "*", "/%", "/%zz", "/..%2f..%2fetc%2fpasswd", "/%00",
                               "/a/../../etc/passwd", "/.hidden", "?", "/\x01"}) {
        // StatusOf gives 0 when no HTTP answer came back, so a crash or a silently dropped
        // connection fails the check as well.
        const int status = StatusOf(Get(target));
        EXPECT_TRUE(status == 400 || status == 404) << target << " got " << status;
    }
    // Integer division keeps only the class of the status: 414 / 100 is 4, and so is 400 / 100.
    EXPECT_EQ(StatusOf(Get("/" + std::string(20000, 'a'))) / 100, 4);
    EXPECT_EQ(StatusOf(RawExchange(server->port(), "GARBAGE\r\n\r\n")), 400);
    EXPECT_EQ(StatusOf(Get("/healthz")), 200);
}

TEST_F(ServerFaults, AbandonedDownloadsLeaveNoOpenFiles) {
    // One request is answered before the count is taken, so whatever the server opens for its
    // first answer is already part of the baseline.
    ASSERT_EQ(StatusOf(Get("/healthz")), 200);
    const int before = server->OpenFiles();
    for (int i = 0; i < 300; ++i) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(server->port()));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        const std::string req = "GET /quintaro.data HTTP/1.1\r\nHost: t\r\n\r\n";
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
        // SIGPIPE would end the test process.
        ASSERT_EQ(send(fd, req.data(), req.size(), MSG_NOSIGNAL), static_cast<ssize_t>(req.size()));
        char buf[1024];
        ASSERT_GT(recv(fd, buf, sizeof buf, 0), 0);  // the download has begun; the client leaves
        close(fd);
    }
    int after = 0;
    // The server may notice a lost client late, so the count gets up to 100 waits of 100 ms, about
    // 10 seconds, to fall. The slack of 2 cannot hide a leak: from a baseline of 12 the limit is
    // 14, while one file lost per download would give 312.
    for (int wait = 0; wait < 100; ++wait) {
        after = server->OpenFiles();
        if (after <= before + 2) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_LE(after, before + 2) << "open files before " << before << ", after 300 abandoned downloads " << after;
    // A partial answer shows that the file can still be opened and read after all the broken
    // downloads.
    EXPECT_EQ(StatusOf(Get("/quintaro.data", "Range: bytes=0-9\r\n")), 206);
}

TEST_F(ServerFaults, SymlinksOutOfTheSiteAreRefused) {
    EXPECT_EQ(StatusOf(Get("/passwd")), 404);
    EXPECT_EQ(StatusOf(Get("/sub/etc/passwd")), 404);
    const std::string inside = Get("/home.html");
    EXPECT_EQ(StatusOf(inside), 200);
    EXPECT_EQ(inside.find("root:"), std::string::npos);
}

TEST_F(ServerFaults, EveryAnswerCarriesTheSecurityHeaders) {
    for (const char* target : {"/", "/nothing-here", "/api/timezone/Etc/UTC.txt", "//[::1/"}) {
        const std::string a = Get(target);
        // Names ending in a colon and a space are checked for presence only; the others must also
        // carry the value shown.
        for (const char* h : {"Content-Security-Policy: ", "X-Content-Type-Options: nosniff",
                              "Referrer-Policy: ", "Cross-Origin-Opener-Policy: same-origin"})
            EXPECT_NE(a.find(h), std::string::npos) << target << " lacks " << h;
        EXPECT_NE(a.find("frame-ancestors 'none'"), std::string::npos) << target;
    }
}

TEST_F(ServerFaults, TwinsGoOnlyToBrowsersThatTakeThem) {
    const std::string gz = Get("/loader.js", "Accept-Encoding: gzip, deflate\r\n");
    EXPECT_NE(gz.find("Content-Encoding: gzip"), std::string::npos);
    // The twin holds plain text, not gzip data, so finding it proves that the stored file was sent
    // as it is and not compressed on the fly.
    EXPECT_NE(gz.find("GZIPPED-TWIN"), std::string::npos);
    EXPECT_NE(gz.find("Vary: Accept-Encoding"), std::string::npos);
    // A quality of 0 means the client refuses gzip, so merely finding the word in the header is
    // not enough to choose the twin.
    const std::string plain = Get("/loader.js", "Accept-Encoding: gzip;q=0\r\n");
    EXPECT_NE(plain.find("console.log"), std::string::npos);
    EXPECT_EQ(plain.find("Content-Encoding"), std::string::npos);
    EXPECT_EQ(StatusOf(Get("/loader.js.gz")), 404);
    EXPECT_NE(Get("/sw.js").find("Cache-Control: no-cache"), std::string::npos);
    EXPECT_NE(Get("/index.html").find("Cache-Control: no-cache"), std::string::npos);
}

TEST(ServerTls, ServesHttpsWithTheCertificateGiven) {
    const auto dir = FreshDir("qs-tls");
    const std::string key = (dir / "key.pem").string(), cert = (dir / "cert.pem").string();
    // -nodes leaves the key without a passphrase, so the server can load it unattended.
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -days 1 -keyout '" + key +
                             "' -out '" + cert + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);
    ServerProcess server({"--data", (dir / "data").string(), "--tls-cert", cert, "--tls-key", key});
    httplib::SSLClient c("127.0.0.1", server.port());
    // The certificate is self-signed, so verification against the system's authorities would fail.
    c.enable_server_certificate_verification(false);
    auto res = c.Get("/healthz");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(StatusOf(RawExchange(server.port(), "GET /healthz HTTP/1.1\r\nHost: t\r\n\r\n", 1000)),
              0);  // no plain HTTP
    fs::remove_all(dir);
}

}  // namespace
}  // namespace qs::test
