#pragma once
// quintaro-server as its own process, for what a test must see from outside: open files, a kill, raw bytes on
// the socket.
#include <sys/types.h>

#include <string>
#include <vector>

namespace qs::test {

class ServerProcess {
public:
    // Starts the built server with `args` (--port 0 and the test's assets are added) and waits for its address.
    explicit ServerProcess(std::vector<std::string> args);
    ~ServerProcess();
    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    void Kill();  // SIGKILL, then reaps it
    // Open file descriptors of the process (/proc/PID/fd).
    int OpenFiles() const;

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// Sends `request` as it stands and returns what came back until the server closed (or `timeoutMs` passed).
std::string RawExchange(int port, const std::string& request, int timeoutMs = 3000);
// The status code of an answer's first line, 0 when there is none.
int StatusOf(const std::string& answer);

}  // namespace qs::test
