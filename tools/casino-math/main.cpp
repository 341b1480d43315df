// casino-math: exact returns and strategy for the game's machines. One subcommand per game.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Commands.h"
#include "tools/slot-math/SlotMath.h"

namespace casinomath_tool {

bool ReadCount(const char* text, long long lo, long long hi, long long& out) {
    // strtoll sets errno on overflow but does not clear it on success, so an old value would make
    // a good number fail.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    // Refuses overflow, text without digits, and anything after the number, such as "12x". `out`
    // keeps its old value in all these cases.
    if (errno || end == text || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Hands the code back so that a caller can report and leave in one return statement.
int Fail(const char* command, const std::string& message, int code) {
    std::fprintf(stderr, "casino-math %s: %s\n", command, message.c_str());
    return code;
}

namespace {

// One row drives both the dispatch in main and the usage text.
struct Subcommand {
    const char* name;
    const char* usage;
    int (*run)(int argc, char** argv);
};

// One line per subcommand.
constexpr Subcommand kSubcommands[] = {
    {"video-poker", "[--paytable 800,50,25,9,6,4,3,2,1 | --data videopoker.json]", RunVideoPoker},
    {"best-hold", "\"Kh Qh Jh Th 3c\" [--paytable LIST] | --check N [--threads T] [--seed S]", RunBestHold},
    {"blackjack", "[--strategy] [--simulate N] [--threads T] [--seed S]", RunBlackjack},
    {"wheel", "FILE (wheel.json)", RunWheel},
    {"fairness",
     "[--rounds N] [--seed S] [--threads T] [--data DIR] [--games blackjack,video-poker,slots,wheel,generator]",
     RunFairness},
    {"slots", "FILE (slots1.json) [--simulate N] [--threads T] [--seed S] [--json]", q::slotmath::RunSlotMath},
};

int Usage() {
    std::fprintf(stderr, "usage:\n");
    for (const auto& s : kSubcommands) std::fprintf(stderr, "  casino-math %s %s\n", s.name, s.usage);
    return 2;
}

}  // namespace
}  // namespace casinomath_tool

int main(int argc, char** argv) {
    using namespace casinomath_tool;
    if (argc < 2) return Usage();
    for (const auto& s : kSubcommands) {
        if (std::strcmp(argv[1], s.name) != 0) continue;
        // Both words are joined into argv[0] and the arguments move down one: "casino-math wheel
        // f" reaches the subcommand as a count of 2 with "casino-math wheel" and "f". The string
        // must live until run returns, because argv points into it.
        std::string self = std::string("casino-math ") + s.name;
        argv[1] = self.data();
        return s.run(argc - 1, argv + 1);
    }
    return Usage();
}
