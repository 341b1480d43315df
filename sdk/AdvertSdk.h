#pragma once
// Local advertising stand-in. Placements "video" (the default one) and "rewardedVideo"; a shown advert ends
// Finished, Skipped or Failed, and like the real service it answers on the main thread on a later frame.
// Readiness comes from the settings ads.ready.<placement> (true by default for the two known placements) and
// can be changed by a test or script, as can the way the next advert ends.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace q {

enum class AdvertResult { Failed, Skipped, Finished };

class AdvertSdk {
public:
    static constexpr const char* kDefaultPlacement = "video";

    static void Initialize(const std::string& gameId, bool testMode);
    static bool IsInitialized();
    static int InitializeCount();
    static const std::string& GameId();

    // "" means the default placement.
    static bool IsReady(const std::string& placement = "");
    // Shows the placement; `done` gets the result on a later frame. A placement that is not ready fails.
    static void Show(const std::string& placement, std::function<void(AdvertResult)> done);
    static bool Showing();

    // Steering: readiness of a placement (overrides its setting) and the end of the next advert (at once).
    static void SetReady(const std::string& placement, bool ready);
    static void SetNextResult(std::optional<AdvertResult> result);
    // Every advert shown, by placement name, in order.
    static const std::vector<std::string>& Shown();
    static void Reset();

    // The full-screen panel that plays an advert. Without one an advert plays unseen for its length.
    using Presenter = std::function<void(const std::string& placement, double seconds)>;
    static void SetPresenter(Presenter presenter);
    // The panel reports how the advert ended (closed early: Skipped; played to the end: Finished).
    static void End(AdvertResult result);
    // Length of an advert in seconds (setting ads.countdownSeconds).
    static double CountdownSeconds();

    static const char* ResultName(AdvertResult r);
};

}  // namespace q
