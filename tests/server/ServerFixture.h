#pragma once
// A quintaro-server for a test: in this process on a free loopback port, with a fresh store (SQLite in a
// temporary folder, or a schema of its own in the PostgreSQL that QUINTARO_TEST_PG names).
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "server/Server.h"

namespace qs::test {

// "sqlite" or "postgresql": the store the test's server uses; empty when that store cannot be had here.
std::string StoreUrl(const std::string& kind, std::string& skipReason);

class TestServer {
public:
    TestServer(const std::string& storeKind, ServerOptions options = {});
    ~TestServer();
    bool ok() const { return server_ != nullptr; }
    const std::string& skipReason() const { return skip_; }
    int port() const { return port_; }
    httplib::Client Client() const;
    std::filesystem::path dir() const { return dir_; }

    // A new player's token.
    std::string NewPlayer();

private:
    std::filesystem::path dir_;
    std::string skip_;
    std::unique_ptr<Server> server_;
    std::thread thread_;
    int port_ = 0;
};

// Body and status of one request with a bearer token (empty: none).
struct Reply {
    int status = 0;
    nlohmann::json body;
    std::string retryAfter;
};
Reply Call(httplib::Client& c, const std::string& method, const std::string& path, const std::string& token,
           const std::string& body = "");

// A fresh folder under the system's temporary one, removed by the caller.
std::filesystem::path FreshDir(const std::string& stem);

}  // namespace qs::test
