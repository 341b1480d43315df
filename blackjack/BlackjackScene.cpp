// The "Blackjack" scene: the felt with the deck at its left edge, the dealer's cards above and the player's
// below (world meshes seen by the table camera), hit and stand large on the right, the bet bar sliding up
// from the bottom left, the result panel over the middle, and the top bar with menu, lobby, balance and the
// free-coin video.
#include "blackjack/BlackjackScene.h"

#include <memory>
#include <string>

#include "blackjack/BlackjackAdvisor.h"
#include "blackjack/BlackjackData.h"
#include "blackjack/Card.h"
#include "blackjack/CardAtlas.h"
#include "blackjack/CardGame.h"
#include "blackjack/CardStock.h"
#include "blackjack/DeckStandard.h"
#include "blackjack/SliderScriptBJ.h"
#include "blackjack/UIAnimation.h"
#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ClipLibrary.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "kit/BalanceLabel.h"
#include "kit/FlatHider.h"
#include "kit/UiKit.h"
#include "services/AdManager.h"
#include "services/Services.h"

namespace q {
namespace {

// A total beside a hand: a dark pill with the caption above it, hidden while the hand is empty.
Text* ScoreBadge(GameObject* parent, const std::string& name, const std::string& caption, Vector2 pos,
                 GameObject*& badge) {
    badge = ui::Box(parent, name + "Badge", ui::kBottomLeft, pos, {200, 110});
    ui::Label(badge, "Caption", caption, ui::kTop, {0, 0}, {200, 40}, 32, ui::kTextSecondary, TextAnchor::MiddleCenter,
              "text_bold");
    auto* pill = ui::Picture(badge, "Pill", "countdown_pill", ui::kBottom, {0, 0}, {160, 64}, true);
    pill->color = {0, 0, 0, 0.55f};
    auto* t = ui::Label(badge, name, "", ui::kBottom, {0, 2}, {160, 64}, 52, ui::kGoldLight);
    badge->SetActive(false);
    return t;
}

}  // namespace

void BuildBlackjackScene() {
    CreateSceneServices();
    // A finished free-coin video asked for by this table's menu brings the table back with the new balance.
    AdManager::hooks.reshowStartBtn = [] {
        if (auto* menu = World::FindObjectOfType<UIAnimation>()) menu->ReshowStartBtn();
    };

    // The felt and its print lie under the cards; everything else is drawn over them.
    auto* felt = ui::Canvas("BlackjackFelt", -10);
    ui::FillPicture(felt, "Background", "bg_blackjack");
    ui::Label(felt, "TxtRule", "DEALER DRAWS TO 17  -  STANDS ON 18", ui::kCenter, {-60, 40}, {1100, 48}, 38,
              {1, 0.9f, 0.55f, 0.35f}, TextAnchor::MiddleCenter, "display");
    ui::Label(felt, "TxtPays", "WINS PAY EVEN MONEY", ui::kCenter, {-60, -6}, {1100, 40}, 30, {1, 1, 1, 0.22f},
              TextAnchor::MiddleCenter, "display");
    auto* deckSpot = ui::Picture(felt, "DeckSpot", "panel_dark", ui::kLeft, {200, 48}, {290, 380}, true);
    deckSpot->color = {1, 1, 1, 0.35f};

    auto* root = ui::Canvas("BlackjackCanvas");
    auto* bar = ui::Picture(root, "TopBar", "topbar", ui::kTop, {0, 0}, {1920, 120}, true)->gameObject;
    auto* money = ui::BalancePlate(bar, ui::kTop, {0, -12}, "TxtMoney");

    BlackjackData data;
    std::string error;
    CardAtlas* atlas = nullptr;
    bool ok = BlackjackData::Load(Assets::Root() + "/data/blackjack.json", data, error);
    auto* table = GameObject::Create("BlackjackTable", nullptr, false);
    if (ok) {
        atlas = table->AddComponent<CardAtlas>();
        ok = atlas->LoadFromAssets(data.atlas, error);
    }
    auto* menu = root->AddComponent<UIAnimation>();
    ui::IconButton(bar, "BtnHome", "icon_home", ui::kLeft, {184, 0}, [menu] { menu->BackToHomeScene(); });
    if (!ok) {
        Debug::LogError(error);
        root->AddComponent<BalanceLabel>()->label = money;
        ui::ClosedPlaque(root, "TABLE CLOSED", error);
        return;
    }

    // ---- The table in the world: camera, stock, deck --------------------------------------------------------
    auto* camObj = GameObject::Create("TableCamera", nullptr, false);
    camObj->transform->SetPosition({0, data.cameraHeight, -data.cameraDistance});
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographic = false;
    cam->fieldOfView = data.fieldOfView;
    cam->nearClipPlane = 0.3f;
    // Later cards lie nearer the camera; ordering by view depth keeps each fan overlapping left to right.
    cam->transparencySortMode = Camera::SortMode::Orthographic;

    auto* stock = table->AddComponent<CardStock>();
    stock->Paper = data.paper;
    stock->Back = data.back;
    stock->Size = data.size;
    stock->Border = data.border;
    stock->CornerSize = data.cornerSize;
    stock->Smooth = data.smooth;
    stock->TwoSided = data.twoSided;
    stock->DefaultMaterial = std::make_shared<Material>();
    stock->DefaultMaterial->name = "Card";
    Card::LastMat.reset();  // textures of the last visit may have been reloaded

    auto* deckObj = GameObject::Create("Deck", table, false);
    auto* deck = deckObj->AddComponent<DeckStandard>();
    deck->Atlas = atlas;
    deck->Stock = stock;
    // The shoe at the deck position: a few cards lying face down.
    auto pileCard = std::make_shared<CardDef>(atlas, stock, "A", "Spade", 1);
    for (int k = 0; k < 4; ++k) {
        auto* obj = GameObject::Create("PileCard", deckObj, false);
        obj->AddComponent<Card>()->Definition = pileCard;
        const float f = static_cast<float>(k);
        obj->transform->SetPosition(CardGame::GetDeckPosition() + Vector3{0.05f * f, -0.05f * f, 0.4f - 0.1f * f});
        obj->transform->localEulerAngles = {0, 180, 0};
    }

    auto* game = table->AddComponent<CardGame>();
    game->Deck = deck;

    // ---- Top bar --------------------------------------------------------------------------------------------
    auto* btnMenu = ui::IconButton(bar, "BtnMenu", "icon_menu", ui::kLeft, {48, 0}, nullptr);
    menu->VideoAdsBtn =
        ui::IconButton(bar, "BtnVideo", "icon_video", ui::kRight, {-48, 0}, [menu] { menu->ShowRewardedVideo(); });
    auto* overlayMoney = ui::Picture(bar, "OverlayMoney", "button_gold", ui::kRight, {-36, 0}, {136, 136}, true);
    overlayMoney->color = {1, 1, 1, 0.5f};
    overlayMoney->gameObject->SetAsFirstSibling();
    overlayMoney->gameObject->SetActive(false);
    game->overlayMoney = overlayMoney->gameObject;
    auto* finger = ui::Picture(root, "Finger", "finger", ui::kTopRight, {-56, -140}, {104, 126});
    finger->transform()->localEulerAngles = {0, 0, 180};
    finger->transform()->pivot = {0.5f, 0.5f};
    finger->gameObject->SetActive(false);
    game->finger = finger->gameObject;
    auto* hint = ui::Label(finger->gameObject, "TxtFreeCoins", "FREE COINS", ui::kCenter, {90, 100}, {260, 40}, 30,
                           ui::kGoldLight, TextAnchor::MiddleCenter, "text_bold");
    hint->transform()->localEulerAngles = {0, 0, 180};  // upright again inside the turned finger
    hint->effect = Text::Effect::Shadow;

    // ---- Totals beside the hands ----------------------------------------------------------------------------
    // Right of the hands, clear of the deck and of the buttons.
    game->dealerScoreText = ScoreBadge(root, "TxtDealerScore", "DEALER", {1330, 690}, game->dealerScoreBadge);
    game->playerScoreText = ScoreBadge(root, "TxtPlayerScore", "YOU", {1330, 240}, game->playerScoreBadge);

    // ---- Hit, stand and deal (right) ------------------------------------------------------------------------
    auto* actions = ui::Box(root, "Actions", ui::kRight, {-48, -20}, {360, 560});
    game->_HitBtn = ui::TextButton(actions, "BtnHit", "HIT", ui::kTop, {0, 0}, {360, 160}, ui::ButtonStyle::Green,
                                   [game] { game->HitBtn(); });
    game->StayBtn = ui::TextButton(actions, "BtnStand", "STAND", ui::kTop, {0, -188}, {360, 160}, ui::ButtonStyle::Red,
                                   [game] { game->StopBtn(); });
    game->_ResetBtn = ui::TextButton(actions, "BtnDeal", "DEAL", ui::kBottom, {0, 0}, {360, 150}, ui::ButtonStyle::Gold,
                                     [menu] { menu->StartAnimation(); });

    // ---- Bet plate (bottom left) and the bar that slides up from it -----------------------------------------
    auto* betPanel = ui::Picture(root, "BetPanel", "panel", ui::kBottomLeft, {40, 16}, {700, 132}, true)->gameObject;
    ui::Picture(betPanel, "Chip1", "chip_100", ui::kLeft, {20, -6}, {96, 96});
    ui::Picture(betPanel, "Chip2", "chip_25", ui::kLeft, {40, 10}, {96, 96});
    ui::Label(betPanel, "Caption", "BET", ui::kLeft, {150, 28}, {200, 36}, 30, ui::kTextSecondary,
              TextAnchor::MiddleLeft);
    auto* betText = ui::Label(betPanel, "TxtBet", "1", ui::kLeft, {150, -16}, {230, 76}, 68, ui::kGoldLight,
                              TextAnchor::MiddleLeft);
    betText->effect = Text::Effect::Shadow;
    game->BetBtn = ui::TextButton(betPanel, "BtnBet", "CHANGE BET", ui::kRight, {-16, 0}, {300, 104},
                                  ui::ButtonStyle::Navy, [menu] { menu->Show_Bar(); });

    auto betBar = ui::SliderPanel(root, {40, 156}, {900, 220}, "SET YOUR BET", "InputBet");
    auto* sliderPanel = betBar.shell;
    auto* bet = sliderPanel->AddComponent<SliderScriptBJ>();
    bet->slider = betBar.slider;
    bet->inputField = betBar.field;
    bet->parentSlider = sliderPanel->transform;
    bet->BetTex = betText;
    bet->MoneyTex = money;

    // ---- The start button over the table (zooms away when pressed, back when the table is reset) ------------
    auto* start = ui::ScaledShell(root, "StartButton", ui::kCenter, {-60, 20}, {520, 170}, false, true);
    auto* startAnim = start->GetComponent<Animator>();
    startAnim->SetDefaultState("zoom out");
    startAnim->AddTransition("", "zoom in").OnTrigger("On");
    startAnim->AddTransition("", "zoom out").OnTrigger("Off");
    menu->StartAnimator = startAnim;
    ui::TextButton(start->Find("Body"), "BtnStart", "DEAL", ui::kCenter, {0, 0}, {520, 170}, ui::ButtonStyle::Gold,
                   [menu] { menu->StartAnimation(); });

    // ---- Result panel over the middle -----------------------------------------------------------------------
    auto* info = ui::Box(root, "InfoPanel", ui::kCenter, {-60, 20}, {760, 220});
    auto banner = [info](const std::string& name, const std::string& sprite, const std::string& text, Color c) {
        auto* art = ui::Picture(info, name, sprite, ui::kCenter, {0, 0}, {760, 220});
        auto* t = ui::Label(art->gameObject, "Label", text, ui::kCenter, {0, 18}, {640, 110}, 92, c);
        t->effect = Text::Effect::Shadow;
        return art->gameObject;
    };
    game->PlayerWinObj = banner("PlayerWin", "banner_win", "YOU WIN!", ui::kGoldLight);
    game->PlayerLoseObj = banner("PlayerLose", "banner_lose", "DEALER WINS", ui::kText);
    game->NoWinObj = banner("NoWin", "banner_lose", "PUSH", ui::kTextSecondary);
    game->resultText = ui::Label(info, "TxtResult", "", ui::kCenter, {0, -62}, {600, 56}, 48, ui::kText,
                                 TextAnchor::MiddleCenter, "display");
    game->resultText->effect = Text::Effect::Shadow;
    game->InfoPanelObj = info;
    auto* sparkles = ui::WinSparkles(root, ui::kCenter, {-60, 20}, {700, 160});
    game->winEffect = sparkles;

    // ---- Menu popup: flies in from above over the blocker ---------------------------------------------------
    auto* overlay = ui::Blocker(root, "Overlay");
    overlay->gameObject->SetActive(false);
    menu->overlay = overlay->gameObject;
    auto popup = ui::MenuPopup(root, btnMenu, {"BtnLobby", "BACK TO LOBBY", 460, [menu] { menu->BackToHomeScene(); }},
                               [menu](Transform* t) { menu->Move(t); });
    menu->target = popup.target;
    popup.options->SetActive(false);
    menu->OptionsObj = popup.options;
    popup.exitGame->SetActive(false);
    menu->ExitGameObj = popup.exitGame;

    BuildBlackjackAdvice(root, game);
}

}  // namespace q
