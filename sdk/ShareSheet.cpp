/*
 * Writes a share's message to disk, records the request and then hands it to the presenter, if one
 * is set. All state sits in one function-local struct, built on first use.
 */
#include "sdk/ShareSheet.h"

#include <filesystem>

#include "engine/FileReplace.h"
#include "engine/Log.h"
#include "engine/Prefs.h"

namespace fs = std::filesystem;

namespace q {
namespace {
struct SheetState {
    std::string dataFolder;
    std::vector<ShareRequest> shared;
    ShareSheet::Presenter presenter;
};
SheetState& S() {
    static SheetState s;
    return s;
}
}  // namespace

void ShareSheet::SetDataFolder(const std::string& dir) { S().dataFolder = dir; }

std::string ShareSheet::DataFolder() {
    if (!S().dataFolder.empty()) return S().dataFolder;
    // Not told: beside the preferences store, which lives in the data folder.
    fs::path prefs = Prefs::Path();
    // A relative path is passed over, as its meaning would change with the working directory.
    if (prefs.is_absolute() && prefs.has_parent_path()) return prefs.parent_path().string();
    return (fs::temp_directory_path() / "quintaro").string();
}

std::string ShareSheet::CacheFolder() { return (fs::path(DataFolder()) / "cache").string(); }

bool ShareSheet::Share(const ShareRequest& request) {
    fs::path picture(request.filePath);
    // A bare file name has no folder, so its message goes to the cache folder.
    fs::path folder = picture.has_parent_path() ? picture.parent_path() : fs::path(CacheFolder());
    std::error_code ec;
    // The error is not checked here: without the folder the write below fails and is logged.
    fs::create_directories(folder, ec);
    fs::path message = folder / "shared message.txt";
    std::string error;
    if (!ReplaceFile(message.string(), request.text, error)) {
        Debug::LogError("share sheet: " + error);
        return false;
    }
    // Recorded only after the write succeeded, and before the presenter runs.
    S().shared.push_back(request);
    if (S().presenter) S().presenter(request);
    return true;
}

const std::vector<ShareRequest>& ShareSheet::Shared() { return S().shared; }
void ShareSheet::SetPresenter(Presenter presenter) { S().presenter = std::move(presenter); }

// The presenter stays, so the panel need not be installed again.
void ShareSheet::Reset() {
    S().shared.clear();
    S().dataFolder.clear();
}

}  // namespace q
