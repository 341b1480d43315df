#pragma once
// The home screen's pieces for the coin shop, the trusted daily claim, sharing and rating, and the wiring of
// their platform stand-ins. The home scene calls these after it has built its popups.
#include <array>
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace q {

class Button;
class DailyReward;
class Purchaser;
class Text;

// Points the share sheet and the notifications at the data folder and installs the wheel's rule in the advert
// facade. Once, before the first scene.
void WireRewardServices(const std::string& dataDir);

// The scene's purchaser, the five pack buttons bound to it (5000 ... 500000 coins), their prices from the
// store, and a "RESTORE" button (BtnRestore) in `shopContent`.
Purchaser* BindCoinShop(const std::array<Button*, 5>& packs, const std::array<Text*, 5>& prices,
                        GameObject* shopContent);

// The claim button on the trusted clock (BtnClaim, its label TxtClaim), a round button like the other gifts,
// at `pos` from the bottom centre of `parent`. `rewardUI`/`rewardUIBG` are the gift popup and its background.
DailyReward* BuildDailyClaim(GameObject* parent, Vector2 pos, GameObject* rewardUI, GameObject* rewardUIBG);

// The share (BtnShare) and rate (BtnRate) buttons on the top bar `bar`: share right of the quit button, rate
// left of the shop button. Links from the settings links.share and links.rate.
void BuildShareAndRate(GameObject* bar);

}  // namespace q
