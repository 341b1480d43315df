#pragma once
// quintaro-server: the HTTP(S) front of the service and the built site, on one address.
#include <memory>
#include <string>

namespace qs {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8000;              // 0: any free port (printed on the first line of standard output)
    std::string site;             // the built browser site; none served when empty
    std::string assets;           // the runtime asset folder (pay tables, figures)
    std::string dataDir;          // SQLite's folder
    std::string dbUrl;            // postgresql://... instead of SQLite
    bool synchronousFull = true;  // SQLite: commits survive power loss, not only a killed process
    std::string tlsCert, tlsKey;  // HTTPS when both are set
    std::string dashboardToken;   // the studio's key to /dashboard; the dashboard is closed while empty
    std::string connectSources;   // origins the page may fetch from besides its own (CSP connect-src)
    bool trustProxy = false;      // take the client's address from X-Forwarded-For (behind our own proxy only)
    double playerRate = 20, playerBurst = 60;     // requests a second per player
    double addressRate = 50, addressBurst = 200;  // requests a second per address
    int threads = 64;
};

class Server {
public:
    explicit Server(const ServerOptions& options);  // throws with a clear message when it cannot start
    ~Server();
    // Binds the address; returns the port.
    int Bind();
    // Serves until Stop() (from any thread).
    void Serve();
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qs
