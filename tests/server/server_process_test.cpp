// quintaro-server as a process of its own (ServerProcess.h).
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "tests/server/ServerProcess.h"

// Starts the server binary as a child process, learns its port from the first line it prints, and
// offers raw socket calls to talk to it. The constructor returns only once that line has been
// read, so a test can connect at once. The destructor ends the child politely, while Kill ends it
// without warning. RawExchange and StatusOf need only a port and an answer, so they also work for
// input an HTTP client would refuse to send.
extern char** environ;

namespace qs::test {

ServerProcess::ServerProcess(std::vector<std::string> args) {
    // Port 0 lets the system pick a free port, so tests can run side by side. The caller's
    // arguments come after these.
    args.insert(args.begin(),
                {QUINTARO_SERVER_BIN, "--host", "127.0.0.1", "--port", "0", "--assets", QUINTARO_ASSET_DIR});
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must not change from here until the
    // spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its copy of the write end; otherwise a child that dies early would
    // never show as end of file below.
    close(out[1]);
    if (rc != 0) throw std::runtime_error("cannot start quintaro-server");
    std::string line;
    char c;
    pollfd p{out[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0 && read(out[0], &c, 1) == 1) line += c;
    close(out[0]);
    const auto colon = line.rfind(':');
    if (colon == std::string::npos) throw std::runtime_error("quintaro-server did not start: " + line);
    port_ = std::stoi(line.substr(colon + 1));
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

void ServerProcess::Kill() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    // Marks the child as reaped, so the destructor neither signals nor waits for a process id that
    // may since belong to another process.
    pid_ = -1;
}

int ServerProcess::OpenFiles() const {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/" + std::to_string(pid_) + "/fd"))
        ++n;
    return n;
}

std::string RawExchange(int port, const std::string& request, int timeoutMs) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        // One deadline covers the whole exchange, so a server that trickles bytes cannot extend
        // it. On timeout the bytes received so far are returned.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        char buf[4096];
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd p{fd, POLLIN, 0};
            if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
            const ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            answer.append(buf, static_cast<size_t>(n));
            // A whole answer is enough: a server may keep the connection for more.
            const auto head = answer.find("\r\n\r\n");
            // The header name with its colon and space is 16 characters long. With the blank line
            // found at 100 and a length of 10, the answer is complete at 114 bytes. A match after
            // the blank line is body text and does not count.
            const auto length = answer.find("Content-Length: ");
            if (head != std::string::npos && length != std::string::npos && length < head &&
                answer.size() >= head + 4 + std::stoul(answer.substr(length + 16)))
                break;
        }
    }
    close(fd);
    return answer;
}

int StatusOf(const std::string& answer) {
    // The status starts at offset 9, after "HTTP/1.1 ", and 12 characters are the least that hold
    // all three digits. 0 stands for no HTTP answer.
    if (answer.rfind("HTTP/1.", 0) != 0 || answer.size() < 12) return 0;
    return std::atoi(answer.c_str() + 9);
}

}  // namespace qs::test
