// The home scene: the lounge with the balance, the three game entries, the slot-machine chooser, the hub (top-bar
// controls, gifts, popups with the settings and their audio toggles), and the entry transition.
#include "shell/HomeScene.h"

#include <string>

#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kit/BalanceLabel.h"
#include "kit/TopBarLayout.h"
#include "kit/UiKit.h"
#include "services/HomeRewardControls.h"
#include "services/LuckyWheelPanel.h"
#include "services/Services.h"
#include "shell/HomeHub.h"
#include "shell/HomePopup.h"
#include "shell/LevelManager.h"
#include "shell/PopIn.h"
#include "shell/SceneTransition.h"
#include "shell/StatsPanel.h"
#include "shell/TransferPanel.h"

namespace q {
namespace {

Button* GameTile(GameObject* parent, const std::string& name, const std::string& art, const std::string& title,
                 const std::string& subtitle, float x, std::function<void()> onClick) {
    // Above the row of gifts and its captions, in the art's proportions.
    auto* tile = ui::Box(parent, name, ui::kCenter, {x, 50}, {485, 560});
    auto* img = tile->AddComponent<Image>();
    img->SetSprite(art);
    auto* b = tile->AddComponent<Button>();
    b->targetGraphic = img;
    b->onClick.Add(std::move(onClick));
    // Both lines sit in the art's label band, under its gold divider (130 px above the tile's bottom edge).
    ui::Label(tile, "Title", title, ui::kBottom, {0, 73}, {450, 52}, 50, ui::kGoldLight)->effect = Text::Effect::Shadow;
    ui::Label(tile, "Subtitle", subtitle, ui::kBottom, {0, 34}, {450, 43}, 26, ui::kTextSecondary,
              TextAnchor::MiddleCenter, "text");
    return b;
}

}  // namespace

void BuildHomeScene() {
    CreateServices();
    CreateSceneServices();

    auto* root = ui::Canvas("HomeCanvas");
    ui::Backdrop(root, "bg_home");

    // Top bar: logo and balance (the hub adds its controls).
    auto* bar = ui::TopBar(root);
    ui::BarPicture(bar, ui::BarSide::Left, "Logo", "logo", {260, 96})->preserveAspect = true;
    auto* coins = ui::BalancePlate(bar, ui::kTop, {0, -12});
    root->AddComponent<BalanceLabel>()->label = coins;

    auto* transitionRoot = ui::Canvas("Transition", 1000);
    auto* level = transitionRoot->AddComponent<LevelManager>();

    // The chooser of the two slot machines.
    auto* chooser = ui::Fill(root, "SlotChooser");
    ui::Blocker(chooser, "Blocker");
    auto* frame = ui::PopupFrame(chooser, "ChooserFrame", "CHOOSE A MACHINE", {1240, 720});
    frame->AddComponent<PopIn>();
    auto machine = [&](const std::string& name, const std::string& art, const std::string& title, float x,
                       std::function<void()> fn) {
        auto* obj = ui::Box(frame, name, ui::kCenter, {x, -40}, {460, 460});
        auto* img = obj->AddComponent<Image>();
        img->SetSprite(art);
        auto* b = obj->AddComponent<Button>();
        b->targetGraphic = img;
        b->onClick.Add(std::move(fn));
        ui::Label(obj, "Title", title, ui::kBottom, {0, 24}, {420, 72}, 56, ui::kGoldLight)->effect =
            Text::Effect::Shadow;
    };
    machine("BtnSlot1", "tile_slot1", "LUCKY SEVENS", -260, [level] { level->Slot_scene1(); });
    machine("BtnSlot2", "tile_slot2", "GOLDEN PHARAOH", 260, [level] { level->Slot_scene2(); });
    ui::IconButton(frame, "BtnCloseChooser", "icon_close", ui::kTopRight, {-24, -24},
                   [chooser] { chooser->SetActive(false); });
    chooser->SetActive(false);
    level->newpopup = chooser;

    // Game entries.
    auto* tiles = ui::Fill(root, "Games");
    GameTile(tiles, "BtnVideoPoker", "tile_poker", "VIDEO POKER", "Jacks or Better", -600,
             [level] { level->VideoPokerScene(); });
    GameTile(tiles, "BtnBlackjack", "tile_blackjack", "BLACKJACK", "Beat the dealer", 0,
             [level] { level->BlackJackScene(); });
    GameTile(tiles, "BtnSlots", "tile_slots", "SLOTS", "Two machines", 600, [level] { level->SlotMachineScene(); });
    chooser->SetAsLastSibling();

    // The hub: top-bar controls, the row of gifts, the home popups, the lucky wheel panel and the gift popup.
    HomeHub hub = BuildHomeHub(root, bar, coins);
    BuildLuckyWheelPanel(hub.wheelHolder);
    BindCoinShop(hub.packs, hub.packPrices, hub.shopContent);
    BuildDailyClaim(root->Find("Gifts"), {720, kGiftRowY}, hub.rewardUI, hub.rewardUIBG);
    // The bar's groups fill from their edges in the order built: share and rate after quit, STATS after the shop.
    BuildShareAndRate(bar);
    BuildStatsPanel(root, bar);
    BuildTransferPanel(hub.settingFrame->Find("SettingsContent"),
                       [popups = hub.popups, frame = hub.settingFrame] { popups->Move(frame->transform); });

    BuildSceneTransition(transitionRoot, level);
}

}  // namespace q
