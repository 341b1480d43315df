#include "engine/Log.h"

#include <cstdio>

namespace q {
namespace {
std::vector<LogLine>& Store() {
    static std::vector<LogLine> lines;
    return lines;
}
bool& Echo() {
    static bool echo = true;
    return echo;
}
void Write(LogLevel level, std::string_view text) {
    Store().push_back({level, std::string(text)});
    if (!Echo()) return;
    const char* tag = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(text.size()), text.data());
}
}  // namespace

void Debug::Log(std::string_view text) { Write(LogLevel::Info, text); }
void Debug::LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
void Debug::LogError(std::string_view text) { Write(LogLevel::Error, text); }
const std::vector<LogLine>& Debug::Lines() { return Store(); }
bool Debug::Contains(std::string_view text) {
    for (auto& l : Store())
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}
void Debug::ClearCapture() { Store().clear(); }
void Debug::SetEcho(bool echo) { Echo() = echo; }

}  // namespace q
