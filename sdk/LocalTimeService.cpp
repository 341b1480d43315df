/*
 * Runs a small HTTP server on its own thread that answers with the current UTC time, or with an
 * error in Error mode. Start opens the loopback socket and launches Serve, Host gives the address
 * to ask, and Stop ends the thread before it closes the socket. The thread shares the socket and
 * the mode with its owner without a lock, which works because Start and Stop change them only
 * while no thread runs. In a browser build no socket is opened and Host points at the page's own
 * server.
 */
#include "sdk/LocalTimeService.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#endif

namespace q {

LocalTimeService::~LocalTimeService() { Stop(); }

// Splits the time with floor so that the microseconds are never negative: 1.5 gives second 1 and
// 500000 micros, and -0.25 gives second -1 and 750000.
std::string LocalTimeService::Report(double unixSeconds) {
    auto whole = static_cast<time_t>(std::floor(unixSeconds));
    int micros = static_cast<int>((unixSeconds - static_cast<double>(whole)) * 1e6);
    std::tm utc{};
    gmtime_r(&whole, &utc);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%06d+00:00", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, micros);
    // The reader expects datetime on the third line, so a new field belongs after it.
    return std::string("abbreviation: UTC\nclient_ip: 127.0.0.1\ndatetime: ") + stamp +
           "\nday_of_week: " + std::to_string(utc.tm_wday) +
           "\ntimezone: Etc/UTC\nunixtime: " + std::to_string(static_cast<long long>(whole)) + "\n";
}

bool LocalTimeService::Start(Mode mode) {
    // Ends an earlier run first, so that mode_ is not written while Serve reads it. The request
    // count carries on across runs.
    Stop();
    mode_ = mode;
#ifdef __EMSCRIPTEN__
    // A page cannot listen on a port: the server that sends the page answers the same path, and answers it
    // with 503 under /unavailable.
    // clang-format off
    char* origin = reinterpret_cast<char*>(static_cast<intptr_t>(EM_ASM_INT({
        var n = lengthBytesUTF8(location.origin) + 1;
        var p = _malloc(n);
        stringToUTF8(location.origin, p, n);
        return p;
    })));
    // clang-format on
    pageHost_ = origin;
    // The script's _malloc takes memory from the same heap as free, and the string has been copied
    // into pageHost_.
    free(origin);
    if (mode == Mode::Error) pageHost_ += "/unavailable";
    return true;
#endif
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        Debug::LogError("time service: no socket");
        return false;
    }
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname below reads back which one it was.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 8) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        Debug::LogError("time service: cannot listen on loopback");
        close(fd);
        return false;
    }
    // These fields are set before the thread starts because Serve reads them. stop_ must be
    // cleared here, as Stop above left it true.
    listenFd_ = fd;
    port_ = ntohs(addr.sin_port);
    stop_ = false;
    thread_ = std::thread([this] { Serve(); });
    return true;
}

// The join comes before the close; otherwise Serve could poll a descriptor that is closed or
// already reused. Calling it again, or without a Start, does nothing harmful: there is no thread
// to join and listenFd_ is -1.
void LocalTimeService::Stop() {
    pageHost_.clear();
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) close(listenFd_);
    listenFd_ = -1;
}

std::string LocalTimeService::Host() const {
    if (!pageHost_.empty()) return pageHost_;
    return "http://127.0.0.1:" + std::to_string(port_);
}

void LocalTimeService::Serve() {
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        // The 50 ms limit lets an idle loop notice stop_ soon.
        if (poll(&p, 1, 50) <= 0) continue;
        int c = accept(listenFd_, nullptr, nullptr);
        if (c < 0) continue;
        // Read the request head (bounded in size and time); its content does not matter.
        std::string head;
        char buf[1024];
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 16384 &&
               std::chrono::steady_clock::now() < until && !stop_) {
            pollfd r{c, POLLIN, 0};
            if (poll(&r, 1, 50) <= 0) continue;
            ssize_t n = recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            head.append(buf, static_cast<size_t>(n));
        }
        ++requests_;
        // A prefix test, so whatever follows the path on the request line is accepted.
        bool known = head.rfind("GET /api/timezone/Etc/UTC.txt", 0) == 0;
        std::string body, status;
        // Error mode is tested first, so unknown paths get 503 there as well and not 404.
        if (mode_ == Mode::Error) {
            status = "503 Service Unavailable";
            body = "unavailable\n";
        } else if (!known) {
            status = "404 Not Found";
            body = "not found\n";
        } else {
            status = "200 OK";
            double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
            body = Report(now);
        }
        std::string reply = "HTTP/1.1 " + status + "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        size_t sent = 0;
        while (sent < reply.size()) {
            // send may take just part of the reply, hence the loop. MSG_NOSIGNAL turns a client
            // that has gone into an error return; without it SIGPIPE could end the process.
            ssize_t n = send(c, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        close(c);
    }
}

}  // namespace q
