#include "engine/Log.h"

#include <cstdio>

namespace q {
namespace {
std::vector<LogLine>& Store() {
    static std::vector<LogLine> lines;
    return lines;
}
uint64_t& Total() {
    static uint64_t total = 0;
    return total;
}
bool& Echo() {
    static bool echo = true;
    return echo;
}
// Checks look at recent lines; a long session must not keep every line it ever logged.
constexpr size_t kKeptLines = 50000;

void Write(LogLevel level, std::string_view text) {
    auto& lines = Store();
    if (lines.size() >= kKeptLines) lines.erase(lines.begin(), lines.begin() + kKeptLines / 2);
    lines.push_back({level, std::string(text)});
    ++Total();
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
uint64_t Debug::TotalLines() { return Total(); }
void Debug::ClearCapture() { Store().clear(); }
void Debug::SetEcho(bool echo) { Echo() = echo; }
std::string Debug::Clip(std::string_view text, size_t max) {
    if (text.size() <= max) return std::string(text);
    return std::string(text.substr(0, max)) + "... (" + std::to_string(text.size()) + " characters)";
}

}  // namespace q
