#pragma once
// Local share-sheet stand-in: a share puts the message beside the picture as "shared message.txt" and shows
// both in a panel (with a way to open the folder where the desktop allows). Nothing leaves the machine.
#include <functional>
#include <string>
#include <vector>

namespace q {

struct ShareRequest {
    std::string filePath;  // attached file (no MIME type)
    std::string subject;
    std::string text;
};

class ShareSheet {
public:
    // The data folder; the temporary cache is its "cache" folder.
    static void SetDataFolder(const std::string& dir);
    static std::string DataFolder();
    static std::string CacheFolder();

    // Shows the sheet. False (logged) when the message cannot be written.
    static bool Share(const ShareRequest& request);
    static const std::vector<ShareRequest>& Shared();

    // The panel that shows a share; without one the share is only written.
    using Presenter = std::function<void(const ShareRequest&)>;
    static void SetPresenter(Presenter presenter);
    static void Reset();
};

// Shows shares in a panel over everything (installed by the game's wiring).
void InstallShareSheetPanel();

}  // namespace q
