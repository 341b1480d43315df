/*
 * Stamps each line and writes it to standard error under one mutex shared by all callers, so lines
 * from different threads do not mix.
 */
#include "server/Log.h"

#include <chrono>
#include <cstdio>
#include <mutex>

#include "server/Requests.h"

namespace qs {

void LogLine(const std::string& line) {
    static std::mutex mutex;
    const auto now =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const std::string stamp = IsoTime(now).substr(0, 23) + "Z";
    std::lock_guard lock(mutex);
    std::fprintf(stderr, "%s %s\n", stamp.c_str(), line.c_str());
}

}  // namespace qs
