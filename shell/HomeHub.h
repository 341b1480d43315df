#pragma once
// The hub's part of the home screen: the top-bar controls (settings, leaderboard, help, shop, quit), the row of
// gifts (timed gift, free-coin panel, free-coin video, daily event, lucky wheel) with their live countdowns,
// the popups that fly in over a blocker ("Setting", "Quit Game", "IAP" and the help pages), the lucky wheel
// panel and the gift popup.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"

namespace q {

class Button;
class DailyEvent;
class DailyRewardUI;
class FreeCoinRewardUI;
class HomePopup;
class Text;

// Bottom edge of the gift buttons: high enough that the two-line caption under each pill stays on a phone's
// screen at its legible size.
constexpr float kGiftRowY = 182;

struct HomeHub {
    HomePopup* popups = nullptr;
    GameObject* settingFrame = nullptr;  // "Setting"
    GameObject* quitFrame = nullptr;     // "Quit Game"
    GameObject* shopFrame = nullptr;     // "IAP"
    GameObject* helpFrame = nullptr;     // the help pages
    GameObject* shopContent = nullptr;   // the coin packs
    std::array<Button*, 5> packs{};      // 5000, 12000, 30000, 150000, 500000 coins
    std::array<Text*, 5> packPrices{};
    GameObject* spinObj = nullptr;      // the lucky wheel panel
    GameObject* wheelHolder = nullptr;  // where the wheel sits in it
    GameObject* rewardUI = nullptr;     // the gift popup
    GameObject* rewardUIBG = nullptr;
    FreeCoinRewardUI* freeCoins = nullptr;
    DailyEvent* dailyEvent = nullptr;
    DailyRewardUI* dailyGift = nullptr;
};

// Builds the hub onto the home canvas `root` with its top bar `topBar`; `balance` is the top bar's balance
// label. Call it after the rest of the home screen is built.
HomeHub BuildHomeHub(GameObject* root, GameObject* topBar, Text* balance);

// Help pages (title, body) from a data file; an empty list and `error` naming the file and field when it
// cannot be read.
std::vector<std::pair<std::string, std::string>> LoadHelpPages(const std::string& path, std::string& error);

}  // namespace q
