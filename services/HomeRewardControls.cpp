/*
 * Builds home screen controls in code and binds each one to the component that does its work.
 * Settings and store prices are read once, at build time, and copied into the components and
 * labels. Click handlers hold raw pointers to those components, so a component must live as long
 * as the buttons that call it. The daily claim also gets its animator states here, driven by two
 * bools.
 */
#include "services/HomeRewardControls.h"

#include <filesystem>
#include <functional>

#include "engine/Settings.h"
#include "engine/Transform.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kit/TopBarLayout.h"
#include "kit/UiKit.h"
#include "sdk/LocalNotifications.h"
#include "sdk/PurchaseStore.h"
#include "sdk/ShareSheet.h"
#include "services/DailyReward.h"
#include "services/Purchaser.h"
#include "services/QuitRateShareAds.h"
#include "services/ShareScreenShot.h"
#include "services/SpinWheelController.h"

namespace fs = std::filesystem;

namespace q {

void WireRewardServices(const std::string& dataDir) {
    ShareSheet::SetDataFolder(dataDir);
    // The share sheet takes the folder itself, while the notifications take the path of one file
    // inside it.
    LocalNotifications::SetFile((fs::path(dataDir) / "notifications.json").string());
    // BuildLuckyWheelPanel installs the same rule again, so this call has to stand being repeated.
    InstallLuckyWheelAdvertRule();
}

Purchaser* BindCoinShop(const std::array<Button*, 5>& packs, const std::array<Text*, 5>& prices,
                        GameObject* shopContent) {
    // On a root of its own: it must start with the scene, whether the shop is open or not.
    auto* purchaser = GameObject::Create("Purchaser")->AddComponent<Purchaser>();
    // Comes before the loop because the price labels there look up their products through
    // ProductId.
    Purchaser::LoadProductIds();
    // The order must match packs, prices and the product ids, since one index serves them all:
    // index 2 joins the third button, Buy30000Coins and ProductId(2).
    const std::function<void(Purchaser&)> buy[5] = {
        [](Purchaser& p) { p.Buy5000Coins(); }, [](Purchaser& p) { p.Buy12000Coins(); },
        [](Purchaser& p) { p.Buy30000Coins(); }, [](Purchaser& p) { p.Buy150000Coins(); },
        [](Purchaser& p) { p.Buy500000Coins(); }};
    for (size_t i = 0; i < 5; ++i) {
        // A copy for the handler to keep: the buy array is gone once this function returns.
        auto fn = buy[i];
        if (packs[i]) packs[i]->onClick.Add([purchaser, fn] { fn(*purchaser); });
        if (prices[i]) prices[i]->text = PurchaseStore::PriceOf(Purchaser::ProductId(static_cast<int>(i)));
    }
    // Without shop content there is neither a restore button nor a status label, but the packs
    // still work.
    if (shopContent) {
        ui::TextButton(shopContent, "BtnRestore", "RESTORE", ui::kBottomLeft, {60, 20}, {260, 96},
                       ui::ButtonStyle::Navy, [purchaser] { purchaser->RestorePurchases(); });
        purchaser->restoreStatus = ui::Label(shopContent, "TxtRestoreStatus", "", ui::kBottomLeft, {60, 124}, {620, 44},
                                             30, ui::kTextSecondary, TextAnchor::MiddleLeft, "text");
    }
    return purchaser;
}

DailyReward* BuildDailyClaim(GameObject* parent, Vector2 pos, GameObject* rewardUI, GameObject* rewardUIBG) {
    // Made without a click handler, because the handler needs the claim component, which is added
    // to this button's object further down.
    auto* button = ui::IconButton(parent, "BtnClaim", "icon_claim", ui::kBottom, pos, nullptr);
    auto* pill =
        ui::Picture(button->gameObject, "BtnClaimPill", "countdown_pill", ui::kBottom, {0, -64}, {220, 56}, true);
    auto* label =
        ui::Label(pill->gameObject, "TxtClaim", DailyReward::kWait, ui::kCenter, {0, 1}, {204, 50}, 34, ui::kGoldLight);
    auto* claim = button->gameObject->AddComponent<DailyReward>();
    claim->timeLabel = label;
    claim->caption = ui::ButtonCaption(button->gameObject, "TxtClaimCaption", "");
    claim->timerButton = button;
    claim->rewardUI = rewardUI;
    claim->rewardUIBG = rewardUIBG;
    claim->dailyRewardBtn = button->gameObject;
    button->interactable = false;  // until the trusted clock says otherwise
    button->onClick.Add([claim] { claim->rewardClicked(); });

    // "activate" pops the button up once when a claim is offered (a resting screen lets the loop sleep);
    // "deactivate" rests it.
    auto* anim = button->gameObject->AddComponent<Animator>();
    auto pulse = std::make_shared<AnimationClip>("activate", 0.4f, false);
    // Scale goes from 1 to 1.15 in the first 0.15 seconds and is back at 1 by 0.4, so the button
    // ends at its normal size.
    pulse->AddTrack("", AnimProperty::Scale, {{0, 1, Ease::OutQuad}, {0.15f, 1.15f, Ease::InOutQuad}, {0.4f, 1}});
    auto rest = std::make_shared<AnimationClip>("deactivate", 0.2f, false);
    // One key is enough: it puts the scale back to 1 if the pulse was cut off halfway.
    rest->AddTrack("", AnimProperty::Scale, {{0, 1}});
    anim->AddBool("activate");
    anim->AddBool("deactivate");
    anim->AddState("Idle", nullptr);
    anim->AddState("Active", pulse);
    anim->AddState("Inactive", rest);
    anim->SetDefaultState("Idle");
    // Active also asks for "deactivate" to be false, so with both bools set only the Inactive
    // transition matches and resting wins.
    anim->AddTransition("", "Active").IfBool("activate", true).IfBool("deactivate", false);
    anim->AddTransition("", "Inactive").IfBool("deactivate", true);
    return claim;
}

void BuildShareAndRate(GameObject* bar) {
    // Share and rate beside quit on the left; the balance keeps the middle, the statistics sit by the shop.
    auto* shareButton = ui::BarIcon(bar, ui::BarSide::Left, "BtnShare", "icon_share", nullptr);
    auto* share = shareButton->gameObject->AddComponent<ShareScreenShot>();
    // Read once here; a later change of the setting does not reach this button.
    share->URLShare = Settings::Get("links.share");
    shareButton->onClick.Add([share] { share->ButtonShare(); });

    auto* rateButton = ui::BarIcon(bar, ui::BarSide::Left, "BtnRate", "icon_rate", nullptr);
    auto* rate = rateButton->gameObject->AddComponent<QuitRateShareAds>();
    rate->URLRate = Settings::Get("links.rate");
    rateButton->onClick.Add([rate] { rate->RateGame(); });
}

}  // namespace q
