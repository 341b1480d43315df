// The test server (ServerFixture.h) and the calls the API tests make.
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>

#include "server/Db.h"
#include "tests/server/ServerFixture.h"

namespace qs::test {

std::filesystem::path FreshDir(const std::string& stem) {
    std::random_device rd;
    auto dir =
        std::filesystem::temp_directory_path() / (stem + "-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir;
}

std::string StoreUrl(const std::string& kind, std::string& skipReason) {
    if (kind == "sqlite") return "";
    const char* pg = std::getenv("QUINTARO_TEST_PG");
    if (!pg || !*pg) {
        skipReason = "QUINTARO_TEST_PG is not set (the test command starts a PostgreSQL and sets it)";
        return "";
    }
    // A schema of the test's own, so tests side by side share the cluster and nothing else.
    std::random_device rd;
    const std::string schema = "t" + std::to_string(getpid()) + "_" + std::to_string(rd());
    OpenPostgres(pg)->Exec("CREATE SCHEMA " + schema);
    const std::string url = pg;
    return url + (url.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema;
}

TestServer::TestServer(const std::string& storeKind, ServerOptions o) : dir_(FreshDir("qs-test")) {
    o.host = "127.0.0.1";
    o.port = 0;
    o.dataDir = dir_.string();
    if (o.assets.empty()) o.assets = QUINTARO_ASSET_DIR;
    o.dbUrl = StoreUrl(storeKind, skip_);
    if (!skip_.empty()) return;
    server_ = std::make_unique<Server>(o);
    port_ = server_->Bind();
    thread_ = std::thread([this] { server_->Serve(); });
}

TestServer::~TestServer() {
    if (server_) {
        server_->Stop();
        thread_.join();
    }
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

httplib::Client TestServer::Client() const {
    httplib::Client c("127.0.0.1", port_);
    // Only a guard against a hung server: the dashboard's first answer works out the exact returns, which takes
    // seconds in a sanitizer build on a busy machine.
    c.set_read_timeout(60);
    return c;
}

std::string TestServer::NewPlayer() {
    auto c = Client();
    const Reply r = Call(c, "POST", "/api/v1/players", "", "{}");
    EXPECT_EQ(r.status, 201);
    return r.body.value("token", "");
}

Reply Call(httplib::Client& c, const std::string& method, const std::string& path, const std::string& token,
           const std::string& body) {
    httplib::Headers h;
    if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
    httplib::Result res = method == "GET"    ? c.Get(path, h)
                          : method == "POST" ? c.Post(path, h, body, "application/json")
                          : method == "PUT"  ? c.Put(path, h, body, "application/json")
                                             : c.Delete(path, h);
    Reply out;
    if (!res) return out;
    out.status = res->status;
    out.body = nlohmann::json::parse(res->body, nullptr, false);
    out.retryAfter = res->get_header_value("Retry-After");
    return out;
}

}  // namespace qs::test
