#pragma once
// The slot scenes' top-bar controller: the menu popup, the free-coin video (usable only when nearly out of
// coins) and the way home. Its buttons stay hidden while the machine fades in.
#include "engine/SceneStatic.h"
#include "kit/InGameMenu.h"
#include "services/AdManager.h"

namespace q {

class LeaveRound;

class SlotSettingUI : public InGameMenu {
public:
    SlotSettingUI() { killRunningFlight = true; }
    // 1 while a slot free-coin video has been asked for and not paid (the advert facade clears it).
    static inline ProcessStatic<int>& IsFreeAds = AdManager::slotIsFreeAds;

    GameObject *SettingBtn = nullptr, *QuitBtn = nullptr, *FreeCoins = nullptr;

    // Hides the buttons for the fade-in (call once the fields are set).
    void Begin();
    void SoundBtnFunction();
    void LoadHomeScene();
    // The menu's way back to the lobby, with the card tables' steps (the game timer ends first).
    void BackToHomeScene();
    // The home and lobby buttons: while a spin is under way the player is told first how it ends.
    void Leave(bool toLobby);
    LeaveRound* leaveRound = nullptr;
    void ShowRewardedVideo();
    void ReshowStartBtn();
};

}  // namespace q
