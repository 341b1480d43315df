// quintaro-server: the game's online service and the built browser site. See the README's server section.
#include <malloc.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "server/Log.h"
#include "server/Server.h"

namespace {

const char* const kUsage =
    "usage: quintaro-server [--host ADDR] [--port N] [--site DIR] [--assets DIR] [--data DIR | --db postgresql://...]\n"
    "                       [--tls-cert FILE --tls-key FILE] [--dashboard-token env:NAME|file:PATH]\n"
    "                       [--csp-connect ORIGINS] [--trust-proxy] [--rate-player N] [--rate-address N]\n"
    "                       [--sync full|normal] [--threads N]\n";

int Usage(const std::string& what) {
    std::fprintf(stderr, "quintaro-server: %s\n%s", what.c_str(), kUsage);
    return 2;
}

std::string DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    const std::string base = xdg && *xdg ? xdg : std::string(home ? home : ".") + "/.local/share";
    return base + "/Quintaro Studio/Quintaro Server";
}

// The dashboard's key from the environment or a file, never from the command line itself (where any user
// of the machine could read it).
bool ReadSecret(const std::string& source, std::string& out, std::string& error) {
    if (source.rfind("env:", 0) == 0) {
        const char* v = std::getenv(source.substr(4).c_str());
        if (!v || !*v) return (error = "--dashboard-token: the variable " + source.substr(4) + " is not set"), false;
        out = v;
    } else if (source.rfind("file:", 0) == 0) {
        std::ifstream in(source.substr(5));
        if (!in || !std::getline(in, out) || out.empty())
            return (error = "--dashboard-token: cannot read a key from " + source.substr(5)), false;
    } else {
        return (error = "--dashboard-token wants env:NAME or file:PATH"), false;
    }
    while (!out.empty() && (out.back() == '\r' || out.back() == ' ')) out.pop_back();
    if (out.size() < 16) return (error = "--dashboard-token: the key must be at least 16 characters"), false;
    return true;
}

bool Number(const std::string& text, double lo, double hi, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == 0 && out >= lo && out <= hi;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Every request frees and allocates again at once: a heap that handed its top back to the system after
    // each free would fault the same pages in again and stop every core to flush their mappings. Freed
    // memory up to this much stays in the heap for the next request.
    mallopt(M_TRIM_THRESHOLD, 8 << 20);
    // The library's eight heaps per core, counting only the cores the server may run on (taskset, a
    // container's share), not every core of the machine: with a heap each, every request thread would keep
    // what its largest answer once needed. Fewer would make the writer thread queue for a heap.
    cpu_set_t cpus;
    if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) mallopt(M_ARENA_MAX, 8 * CPU_COUNT(&cpus));
#endif
    qs::ServerOptions o;
    o.dataDir = DefaultDataDir();
    o.assets = QUINTARO_DEFAULT_ASSETS;
    if (const char* a = std::getenv("QUINTARO_ASSETS"); a && *a) o.assets = a;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        double n = 0;
        if (a == "--help" || a == "-h") {
            std::printf("%s", kUsage);
            return 0;
        } else if (a == "--trust-proxy") {
            o.trustProxy = true;
        } else if (!value(v)) {
            return Usage(a + (a.rfind("--", 0) == 0 ? " needs a value" : ": unknown argument"));
        } else if (a == "--host") {
            o.host = v;
        } else if (a == "--port") {
            if (!Number(v, 0, 65535, n) || n != static_cast<int>(n)) return Usage("--port wants 0 to 65535");
            o.port = static_cast<int>(n);
        } else if (a == "--site") {
            o.site = v;
        } else if (a == "--assets") {
            o.assets = v;
        } else if (a == "--data") {
            o.dataDir = v;
        } else if (a == "--db") {
            if (v.rfind("postgresql://", 0) != 0 && v.rfind("postgres://", 0) != 0)
                return Usage("--db wants a postgresql://... address");
            o.dbUrl = v;
        } else if (a == "--tls-cert") {
            o.tlsCert = v;
        } else if (a == "--tls-key") {
            o.tlsKey = v;
        } else if (a == "--dashboard-token") {
            std::string error;
            if (!ReadSecret(v, o.dashboardToken, error)) return Usage(error);
        } else if (a == "--csp-connect") {
            if (v.find_first_of(";,'\"\r\n") != std::string::npos)
                return Usage("--csp-connect wants origins separated by spaces");
            o.connectSources = v;
        } else if (a == "--rate-player") {
            if (!Number(v, 0, 1e9, n)) return Usage("--rate-player wants requests a second (0: no limit)");
            o.playerRate = n, o.playerBurst = 3 * n;
        } else if (a == "--rate-address") {
            if (!Number(v, 0, 1e9, n)) return Usage("--rate-address wants requests a second (0: no limit)");
            o.addressRate = n, o.addressBurst = 4 * n;
        } else if (a == "--sync") {
            if (v != "full" && v != "normal") return Usage("--sync wants full or normal");
            o.synchronousFull = v == "full";
        } else if (a == "--threads") {
            if (!Number(v, 2, 4096, n)) return Usage("--threads wants 2 to 4096");
            o.threads = static_cast<int>(n);
        } else {
            return Usage("unknown option " + a);
        }
    }

    // SIGINT and SIGTERM end the server through one thread that waits for them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);
    try {
        qs::Server server(o);
        const int port = server.Bind();
        const bool tls = !o.tlsCert.empty();
        std::printf("quintaro-server listening on %s://%s:%d/\n", tls ? "https" : "http",
                    o.host.find(':') != std::string::npos ? ("[" + o.host + "]").c_str() : o.host.c_str(), port);
        std::fflush(stdout);
        std::thread stopper([&] {
            int sig = 0;
            sigwait(&stopSignals, &sig);
            qs::LogLine("stopping");
            server.Stop();
        });
        stopper.detach();
        server.Serve();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quintaro-server: %s\n", e.what());
        return 1;
    }
    return 0;
}
