#pragma once
// The single facade to the advertising service: shows a placement when one is ready and, when a video
// finishes, pays the free coins that belong to the screen that asked (read from the context flags).
#include <functional>
#include <string>

#include "engine/Behaviour.h"
#include "engine/SceneStatic.h"

namespace q {

enum class ShowResult { Failed, Skipped, Finished };

class AdManager : public Behaviour {
public:
    static inline AdManager* ads = nullptr;
    std::string gameID;

    // The slot settings panel's context flag: 1 while a slot free-coin video has been asked for and not paid.
    // It lives here so the payout rules can be built before the slot screens; SlotSettingUI::IsFreeAds names
    // this same flag (`static inline ProcessStatic<int>& IsFreeAds = AdManager::slotIsFreeAds;`).
    static inline ProcessStatic<int> slotIsFreeAds{0};

    // Calls the finished-video rules make into screens built in other folders. Each folder installs its hook,
    // which finds its behaviour in the current scene and does nothing when it is not there. An empty hook is
    // a screen that is not in the game yet.
    struct Hooks {
        std::function<bool()> beforeRules;  // a rule checked before all others; true when it took the video
        // The slot hint lives for the run, so its clearing does too: a slot video may finish in another scene.
        std::function<void()> clearSlotHint;  // slot machines: hide the out-of-coins hint (checktut)
        // Installed by a scene's builder; dropped when that scene is left.
        SceneStatic<std::function<void()>> getMoreCoin;     // video poker pay table: the free top-up
        SceneStatic<std::function<void()>> reshowStartBtn;  // blackjack menu: success sound, the table again
    };
    static inline Hooks hooks;

    AdManager();

    // "" means the service's default placement.
    void ShowAd(const std::string& zone);
    void AdCallbackhandler(ShowResult result);
    // Whether the advertising service has `placement` ready now.
    static bool IsReady(const std::string& placement);
    static constexpr const char* kClosedEarly = "Video closed early - no reward";

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace q
