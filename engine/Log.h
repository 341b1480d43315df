#pragma once
// The debug log. Game lines go here verbatim; tests and scripted runs read them back.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace q {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Debug {
public:
    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);

    // Every line since start (or the last ClearCapture) is kept for checks.
    static const std::vector<LogLine>& Lines();
    static bool Contains(std::string_view text);
    // Lines written since start; Lines() holds the last Lines().size() of them.
    static uint64_t TotalLines();
    static void ClearCapture();
    // When false nothing is echoed to stderr (tests keep their output quiet).
    static void SetEcho(bool echo);
    // `text` cut to `max` characters with a note of the rest, for values quoted from outside (a stored value
    // can be a megabyte long).
    static std::string Clip(std::string_view text, size_t max = 200);
};

}  // namespace q
