#pragma once
// What the fuzz targets share: a scratch file for loaders that read a path, a quiet log, and a check that
// stops the run loudly (libFuzzer keeps the input that did it).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Log.h"

namespace q::fuzz {

// A file of this process's own, rewritten for every input.
inline std::string ScratchFile(const char* extension) {
    return (std::filesystem::temp_directory_path() / ("quintaro-fuzz-" + std::to_string(::getpid()) + extension))
        .string();
}

inline std::string WriteScratch(const uint8_t* data, size_t size, const char* extension) {
    std::string path = ScratchFile(extension);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

// Once per process: no echo to stderr, and the log does not grow over millions of inputs.
inline void Quiet() {
    static bool done = [] {
        Debug::SetEcho(false);
        std::atexit([] {
            std::error_code ec;
            for (const char* ext : {".json", ".txt", ".script"}) std::filesystem::remove(ScratchFile(ext), ec);
        });
        return true;
    }();
    (void)done;
    Debug::ClearCapture();
}

#define FUZZ_CHECK(cond)                                                                  \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                 \
        }                                                                                 \
    } while (0)

}  // namespace q::fuzz
