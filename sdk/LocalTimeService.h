#pragma once
// A time service on loopback for scripted runs: answers GET /api/timezone/Etc/UTC.txt with the plain-text
// report the game reads (the time on its third line), or with an HTTP error. One connection at a time.
#include <atomic>
#include <string>
#include <thread>

namespace q {

class LocalTimeService {
public:
    enum class Mode { Answer, Error };
    ~LocalTimeService();

    // Listens on 127.0.0.1 on a free port; false (logged) when it cannot.
    bool Start(Mode mode);
    void Stop();
    bool Running() const { return listenFd_ >= 0 || !pageHost_.empty(); }
    // "http://127.0.0.1:PORT"
    std::string Host() const;
    int Requests() const { return requests_; }

    // The report for a moment (UTC seconds since 1970).
    static std::string Report(double unixSeconds);

private:
    void Serve();
    int listenFd_ = -1;
    int port_ = 0;
    std::string pageHost_;  // in the browser: the page's own server stands in
    Mode mode_ = Mode::Answer;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

}  // namespace q
