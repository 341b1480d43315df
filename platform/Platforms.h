#pragma once
// The platforms the game can run on, and what comes with them.
#include <memory>
#include <string>

#include "engine/Platform.h"
#include "platform/common/CurlHttpClient.h"
#include "platform/headless/HeadlessPlatform.h"

namespace q {

struct SdlOptions {
    std::string title = "Quintaro";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    std::string renderer = "auto";  // "auto", "gpu" or "software"
};

// A window; nullptr (logged) when no display can be opened.
std::unique_ptr<Platform> CreateSdlPlatform(const SdlOptions& options);
std::unique_ptr<HeadlessPlatform> CreateHeadlessPlatform(int width = 1920, int height = 1080);

// The user's data folder (saves, logs), created when missing.
std::string DefaultDataDir();

// HTTP GETs on a worker thread with libcurl; answers of more than `maxBodyBytes` fail.
std::unique_ptr<CurlHttpClient> CreateHttpClient(size_t maxBodyBytes = 64 * 1024);

}  // namespace q
