#pragma once
// Every failure of the art tools carries the file it is about, so a broken source names itself in the build log.
#include <stdexcept>
#include <string>

struct ArtError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] inline void Fail(const std::string& file, const std::string& what) {
    throw ArtError(file + ": error: " + what);
}
