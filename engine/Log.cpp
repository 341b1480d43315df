/*
 * Funnels the three log levels through Write, which stores a line and then may echo it to stderr.
 * The query methods read the same store, so they see only the lines it still holds.
 */
#include "engine/Log.h"

#include <cstdio>

#include "engine/RecentList.h"

namespace q {
namespace {
// Checks look at recent lines; a long session must not keep every line it ever logged.
RecentList<LogLine, 50000>& Store() {
    // A function-local static is built on first use, so logging works even from another file's
    // static initializers.
    static RecentList<LogLine, 50000> lines;
    return lines;
}
bool& Echo() {
    static bool echo = true;
    return echo;
}
void Write(LogLevel level, std::string_view text) {
    // Stored before the echo test, so a silenced log can still be searched.
    Store().Add({level, std::string(text)});
    if (!Echo()) return;
    const char* tag = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    // A string_view need not end in a zero byte, hence the explicit length.
    std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(text.size()), text.data());
}
}  // namespace

void Debug::Log(std::string_view text) { Write(LogLevel::Info, text); }
void Debug::LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
void Debug::LogError(std::string_view text) { Write(LogLevel::Error, text); }
const std::vector<LogLine>& Debug::Lines() { return Store().Items(); }
bool Debug::Contains(std::string_view text) {
    for (auto& l : Store().Items())
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}
uint64_t Debug::TotalLines() { return Store().Total(); }
void Debug::ClearCapture() { Store().Clear(); }
void Debug::SetEcho(bool echo) { Echo() = echo; }
std::string Debug::Clip(std::string_view text, size_t max) {
    if (text.size() <= max) return std::string(text);
    return std::string(text.substr(0, max)) + "... (" + std::to_string(text.size()) + " characters)";
}

}  // namespace q
