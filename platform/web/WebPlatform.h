#pragma once
// The browser build's platform: the desktop SDL window drawn through SDL's WebGL renderer into the page's
// canvas (at the device's pixel ratio, filled to its edges like the desktop window, controls kept clear of the
// page's safe-area insets), with the browser's own ways for what
// a page does differently: no blocking waits (the page's animation frames drive the loop), links in a new
// tab, and a hidden text field that raises the phone's keyboard while a number is typed.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Http.h"
#include "engine/Prefs.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/web/WebPictures.h"

namespace q {

class WebPlatform : public SdlPlatform {
public:
    // nullptr (logged) when the page has no WebGL and no canvas to draw in.
    static std::unique_ptr<WebPlatform> Create();

    // The browser's event loop calls us; a wait would freeze the page.
    void WaitForEvent(double) override {}
    void StartTextInput() override;
    void StopTextInput() override;
    void TextFieldPressed() override;
    void OpenURL(const std::string& url) override;

    // The page shows one picture an animation frame, however many frames a scripted run stepped in it: a
    // frame is drawn (through WebGL) when the browser is about to show it, or when it is captured.
    void Render(const DrawList& list) override;
    void Present() override { presentDue_ = true; }
    bool Capture(CapturedImage& out) override;
    // Draws and presents the last frame the engine produced, if it has not been shown yet.
    void ShowLatest();
    // Music tracks that came into the asset folder (a game's package) are opened ahead, one a call, so
    // entering the game does not open its track inside the frame that starts it.
    void NameTracksAhead();
    void OpenOneTrackAhead();

protected:
    // The page's CSS safe-area insets (a notch, a home bar) in output pixels.
    Insets SafeInsets(int w, int h) override;

private:
    // A scene is built once the pictures named ahead are decoded, or after a bound (it then decodes the
    // rest itself).
    bool PicturesIn(const std::string& scene);

    WebPictures pictures_;
    std::vector<std::string> tracksAhead_;
    bool picturesNamed_ = false;
    std::string waitingScene_;
    double waitingSinceMs_ = 0;
    const DrawList* latest_ = nullptr;  // the engine's list; it lives in the engine until its next frame
    bool presentDue_ = false;
};

// The persistent data folder (IndexedDB behind it), mounted and read back before main() runs.
std::string WebDataDir();
// Writes the data folder through to the browser's storage soon (well within a second); bursts coalesce.
void ScheduleWebStorageSync();
// The quick mirror: every change of the preferences is also kept at once in the page's synchronous storage
// (localStorage) until the data folder that holds it has reached IndexedDB, so a page closed or reloaded
// right after a change keeps it. RestoreWebPrefsMirror, after the store opened, applies what the last visit
// left there.
void MirrorWebPrefsChange(const std::string& key, const std::optional<Prefs::StoredValue>& value);
void RestoreWebPrefsMirror();

// The page's own origin ("https://host:port"): the game's service when the settings name none.
std::string PageOrigin();
// HTTP requests through the browser's fetch, answered on a later frame, with the desktop client's rules:
// the same time-out bounds, http and https only, answers over `maxBodyBytes` fail.
std::unique_ptr<HttpClient> CreateFetchHttpClient(size_t maxBodyBytes = 64 * 1024);
// True while a fetch has been sent and not answered yet.
bool FetchesInFlight();

class Engine;
// Hands the frame loop to the browser (never returns). A scripted run keeps the fixed 1/60 s step and plays
// several steps an animation frame; when it ends the page title and the console carry PASS or FAIL.
[[noreturn]] void RunInBrowser(Engine& engine, bool scripted);
// A run that could not start (unreadable script, unknown command) reports its failure the same way.
void ReportScriptResult(int status, const std::string& failure);

}  // namespace q
