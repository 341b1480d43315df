#include "services/ShareScreenShot.h"

#include <filesystem>
#include <utility>

#include "audio/SoundController.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "kit/DataManager.h"
#include "sdk/ShareSheet.h"

namespace fs = std::filesystem;

namespace q {

std::string ShareScreenShot::Message(const std::string& score, const std::string& url) {
    // The words live in the settings; {coins} and {link} are filled in, each once.
    std::string text = Settings::Get("share.message", kMessage);
    for (auto [field, value] : {std::pair<std::string, const std::string&>{"{coins}", score}, {"{link}", url}})
        if (size_t at = text.find(field); at != std::string::npos) text.replace(at, field.size(), value);
    return text;
}

std::string ShareScreenShot::PicturePath() { return (fs::path(ShareSheet::CacheFolder()) / kFileName).string(); }

void ShareScreenShot::ButtonShare() {
    if (SoundController::Sound) SoundController::Sound->CameraSound();
    // Read at the press, so the message carries the balance of that moment; without a DataManager
    // it says 0.
    shareScore = std::to_string(DataManager::Instance ? DataManager::Instance->Coins() : 0);
    StartRoutine(TakeScreenshotAndShare());
}

Routine ShareScreenShot::TakeScreenshotAndShare() {
    // Every local at the top: values that cross a suspension stay in the routine's frame.
    CapturedImage image;
    std::string path = PicturePath();
    std::error_code ec;
    Engine* engine = nullptr;

    co_await Wait::EndOfFrame();  // everything of this frame has been drawn
    engine = Engine::Current();
    if (!engine || !engine->platform().Capture(image)) {
        Debug::LogError("share: the screen could not be captured");
        co_return;
    }
    fs::create_directories(fs::path(path).parent_path(), ec);
    // Each share uses the same file name, so the previous picture goes first. With ec, a failure
    // here does not throw.
    fs::remove(path, ec);
    if (!engine->platform().SavePNG(image, path)) {
        Debug::LogError("share: cannot write " + path);
        co_return;
    }
    image = {};
    ShareSheet::Share({path, subject, Message(shareScore, URLShare)});
}

}  // namespace q
