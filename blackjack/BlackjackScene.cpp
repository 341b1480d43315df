// The "Blackjack" scene: the felt with the deck at its left edge, the dealer's cards above and the player's
// below (world meshes seen by the table camera, framed so that eight cards fit in either hand), the totals
// beside the deck, hit, stand and the one deal button large on the right, the bet bar sliding up from the
// bottom left, the stake as chips on the felt, the result banner under the player's hand, and the top bar
// with menu, lobby, balance and the free-coin video. One builder per section, in drawing order.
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
#include "blackjack/StakeChips.h"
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
#include "kit/ActionKeys.h"
#include "kit/BalanceLabel.h"
#include "kit/EscapeKey.h"
#include "kit/FlatHider.h"
#include "kit/LeaveRound.h"
#include "kit/UiKit.h"
#include "services/AdManager.h"
#include "services/Services.h"

namespace q {
namespace {

// Where things sit, in canvas pixels from the bottom left. The camera (blackjack.json) maps the table at about
// 68 px a unit, so the deck's left edge and the eighth dealer card's right edge stay clear of the screen edge
// and of the action buttons.
constexpr Vector2 kDeckSpot{30, 574}, kDeckSpotSize{210, 260};
constexpr Vector2 kDealerBadge{35, 842}, kPlayerBadge{35, 440};
constexpr Vector2 kChips{659, 300};                           // the bottom chip, in the left betting spot of the felt
constexpr Vector2 kResult{1190, 180}, kResultSize{620, 180};  // under the player's hand, left of the buttons

// Everything the section builders hand each other.
struct Table {
    GameObject* root = nullptr;  // the UI canvas over the cards
    GameObject* bar = nullptr;   // top bar
    Text* money = nullptr;
    UIAnimation* menu = nullptr;
    CardGame* game = nullptr;
};

Vector2 FromCentre(Vector2 p) { return {p.x - 960, p.y - 540}; }

// A total beside a hand: a dark pill with the caption above it, hidden until the hand shows a card.
Text* ScoreBadge(GameObject* parent, const std::string& name, const std::string& caption, Vector2 pos,
                 GameObject*& badge) {
    badge = ui::Box(parent, name + "Badge", ui::kBottomLeft, pos, {200, 110});
    ui::Label(badge, "Caption", caption, ui::kTop, {0, 0}, {200, 40}, 32, ui::kTextSecondary, TextAnchor::MiddleCenter,
              "text_bold");
    auto* pill = ui::Picture(badge, "Pill", "countdown_pill", ui::kBottom, {0, 0}, {200, 64}, true);
    pill->color = {0, 0, 0, 0.55f};
    auto* t = ui::Label(badge, name, "", ui::kBottom, {0, 2}, {190, 64}, 48, ui::kGoldLight);
    t->bestFit = true;
    t->bestFitMinSize = 28;
    t->bestFitMaxSize = 48;
    badge->SetActive(false);
    return t;
}

// The felt and its print lie under the cards; the rule reads in the gap between the two hands.
Text* BuildFelt() {
    auto* felt = ui::Canvas("BlackjackFelt", -10);
    ui::Backdrop(felt, "bg_blackjack");
    auto* rule = ui::Label(felt, "TxtRule", "DEALER DRAWS BELOW 18 UNTIL IT BEATS YOU  -  STANDS ON 18", ui::kCenter,
                           {-100, 149}, {1200, 44}, 36, {1, 0.9f, 0.55f, 0.55f}, TextAnchor::MiddleCenter, "display");
    ui::Label(felt, "TxtPays", "WINS AND BLACKJACK PAY EVEN MONEY  -  EQUAL HANDS FROM 18 PUSH", ui::kCenter,
              {-100, 104}, {1200, 36}, 28, {1, 1, 1, 0.4f}, TextAnchor::MiddleCenter, "display");
    auto* deckSpot = ui::Picture(ui::PlayArea(felt, "Table"), "DeckSpot", "panel_dark", ui::kBottomLeft, kDeckSpot,
                                 kDeckSpotSize, true);
    deckSpot->color = {1, 1, 1, 0.35f};
    return rule;
}

// Top bar: menu, lobby, balance, the free-coin video, and the hint that points at it for an empty wallet.
void BuildTopBar(Table& t) {
    t.bar = ui::TopBar(t.root);
    t.money = ui::BalancePlate(t.bar, ui::kTop, {0, -12}, "TxtMoney");
    auto* menu = t.menu;
    ui::IconButton(t.bar, "BtnHome", "icon_home", ui::kLeft, {184, 0}, [menu] { menu->LeaveTable(); });
}

void BuildFreeCoinHint(Table& t) {
    auto* menu = t.menu;
    menu->VideoAdsBtn =
        ui::IconButton(t.bar, "BtnVideo", "icon_video", ui::kRight, {-48, 0}, [menu] { menu->ShowRewardedVideo(); });
    auto* overlayMoney = ui::Picture(t.bar, "OverlayMoney", "button_gold", ui::kRight, {-36, 0}, {136, 136}, true);
    overlayMoney->color = {1, 1, 1, 0.5f};
    overlayMoney->gameObject->SetAsFirstSibling();
    overlayMoney->gameObject->SetActive(false);
    t.game->overlayMoney = overlayMoney->gameObject;
    auto* finger = ui::Picture(t.root, "Finger", "finger", ui::kTopRight, {-56, -140}, {104, 126});
    finger->transform()->localEulerAngles = {0, 0, 180};
    finger->transform()->pivot = {0.5f, 0.5f};
    finger->gameObject->SetActive(false);
    t.game->finger = finger->gameObject;
    auto* hint = ui::Label(finger->gameObject, "TxtFreeCoins", "FREE COINS", ui::kCenter, {90, 100}, {260, 40}, 30,
                           ui::kGoldLight, TextAnchor::MiddleCenter, "text_bold");
    hint->transform()->localEulerAngles = {0, 0, 180};  // upright again inside the turned finger
    hint->effect = Text::Effect::Shadow;
}

// The table in the world: camera, card stock, the deck with its shoe, and the controller.
CardGame* BuildCardTable(const BlackjackData& data, GameObject* table, CardAtlas* atlas) {
    auto* camObj = GameObject::Create("TableCamera", nullptr, false);
    camObj->transform->SetPosition({data.cameraX, data.cameraHeight, -data.cameraDistance});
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
    return game;
}

// The totals, beside the deck at the height of their hands, clear of every card.
void BuildScoreBadges(Table& t) {
    auto* hands = ui::PlayArea(t.root, "Hands");  // beside the cards the table's camera draws
    t.game->dealerScoreText = ScoreBadge(hands, "TxtDealerScore", "DEALER", kDealerBadge, t.game->dealerScoreBadge);
    t.game->playerScoreText = ScoreBadge(hands, "TxtPlayerScore", "YOU", kPlayerBadge, t.game->playerScoreBadge);
}

// Hit, stand and the one deal button, large on the right. Deal is the controller's BetBtn: usable exactly
// when a deal can start.
void BuildActions(Table& t) {
    auto* game = t.game;
    auto* menu = t.menu;
    auto* actions = ui::Box(t.root, "Actions", ui::kRight, {-48, -20}, {360, 560});
    game->_HitBtn = ui::TextButton(actions, "BtnHit", "HIT", ui::kTop, {0, 0}, {360, 160}, ui::ButtonStyle::Green,
                                   [game] { game->HitBtn(); });
    game->StayBtn = ui::TextButton(actions, "BtnStand", "STAND", ui::kTop, {0, -188}, {360, 160}, ui::ButtonStyle::Red,
                                   [game] { game->StopBtn(); });
    game->BetBtn = ui::TextButton(actions, "BtnDeal", "DEAL", ui::kBottom, {0, 0}, {360, 150}, ui::ButtonStyle::Gold,
                                  [menu] { menu->StartAnimation(); });
}

// The bet plate (bottom left), the bar that slides up from it, and the stake as chips on the felt.
void BuildBetControls(Table& t) {
    auto* menu = t.menu;
    auto* betPanel = ui::Picture(t.root, "BetPanel", "panel", ui::kBottomLeft, {40, 16}, {700, 132}, true)->gameObject;
    ui::Picture(betPanel, "Chip1", "chip_100", ui::kLeft, {20, -6}, {96, 96});
    ui::Picture(betPanel, "Chip2", "chip_25", ui::kLeft, {40, 10}, {96, 96});
    ui::Label(betPanel, "Caption", "BET", ui::kLeft, {150, 28}, {200, 36}, 30, ui::kTextSecondary,
              TextAnchor::MiddleLeft);
    auto* betText = ui::Label(betPanel, "TxtBet", "1", ui::kLeft, {150, -16}, {230, 76}, 68, ui::kGoldLight,
                              TextAnchor::MiddleLeft);
    betText->effect = Text::Effect::Shadow;
    t.game->BetBarBtn = ui::TextButton(betPanel, "BtnBet", "CHANGE BET", ui::kRight, {-16, 0}, {300, 104},
                                       ui::ButtonStyle::Navy, [menu] { menu->Show_Bar(); });

    auto* felt = ui::PlayArea(t.root, "Stake");
    auto* chips = felt->AddComponent<StakeChips>();
    chips->stack = ui::Box(felt, "StakeStack", ui::kBottomLeft, {0, 0}, {1920, 1080});
    for (int i = 0; i < StakeChips::kMaxChips; ++i) {
        const float y = kChips.y - 40 + 4.f * static_cast<float>(i);
        chips->chips[static_cast<size_t>(i)] = ui::Picture(chips->stack, "StakeChip" + std::to_string(i + 1), "chip_1",
                                                           ui::kBottomLeft, {kChips.x - 40, y}, {80, 80});
    }
    chips->amount = ui::Label(chips->stack, "TxtStake", "", ui::kBottomLeft, {kChips.x - 100, kChips.y - 86}, {200, 44},
                              40, ui::kGoldLight);
    chips->amount->effect = Text::Effect::Shadow;

    auto betBar = ui::SliderPanel(t.root, {40, 156}, {900, 220}, "SET YOUR BET", "InputBet");
    auto* bet = betBar.shell->AddComponent<SliderScriptBJ>();
    bet->slider = betBar.slider;
    bet->inputField = betBar.field;
    bet->inputField->contentType = InputField::ContentType::Digits;  // a bet has no sign
    bet->parentSlider = betBar.shell->transform;
    bet->BetTex = betText;
    bet->MoneyTex = t.money;
}

// The result banner under the player's hand, with the amount and a burst of sparkles on a win.
void BuildResultPanel(Table& t) {
    auto* info = ui::Box(t.root, "InfoPanel", ui::kCenter, FromCentre(kResult), kResultSize);
    auto banner = [info](const std::string& name, const std::string& sprite, const std::string& text, Color c) {
        auto* art = ui::Picture(info, name, sprite, ui::kCenter, {0, 0}, kResultSize);
        auto* label = ui::Label(art->gameObject, "Label", text, ui::kCenter, {0, 14}, {500, 90}, 76, c);
        label->effect = Text::Effect::Shadow;
        label->bestFit = true;
        label->bestFitMinSize = 40;
        label->bestFitMaxSize = 76;
        return label;
    };
    t.game->winTitle = banner("PlayerWin", "banner_win", "YOU WIN!", ui::kGoldLight);
    t.game->PlayerWinObj = t.game->winTitle->transform()->parent()->gameObject;
    t.game->PlayerLoseObj =
        banner("PlayerLose", "banner_lose", "DEALER WINS", ui::kText)->transform()->parent()->gameObject;
    t.game->NoWinObj = banner("NoWin", "banner_lose", "PUSH", ui::kTextSecondary)->transform()->parent()->gameObject;
    t.game->resultText = ui::Label(info, "TxtResult", "", ui::kCenter, {0, -52}, {480, 46}, 40, ui::kText,
                                   TextAnchor::MiddleCenter, "display");
    t.game->resultText->effect = Text::Effect::Shadow;
    t.game->InfoPanelObj = info;
    t.game->winEffect = ui::WinSparkles(t.root, ui::kCenter, FromCentre(kResult), {560, 140});
}

// The menu popup: flies in from above over the blocker, with the audio toggles and the way to the lobby.
void BuildMenuPopup(Table& t) {
    auto* menu = t.menu;
    auto* btnMenu = ui::IconButton(t.bar, "BtnMenu", "icon_menu", ui::kLeft, {48, 0}, nullptr);
    t.root->AddComponent<EscapeKey>()->fallback = btnMenu;
    auto popup = ui::MenuPopup(btnMenu, {"BtnLobby", "BACK TO LOBBY", 460, [menu] { menu->LeaveTable(); }},
                               [menu](Transform* tr) { menu->Move(tr); });
    menu->overlay = popup.overlay;
    menu->target = popup.target;
    popup.options->SetActive(false);
    menu->OptionsObj = popup.options;
    popup.exitGame->SetActive(false);
    menu->ExitGameObj = popup.exitGame;
}

}  // namespace

void BuildBlackjackScene() {
    CreateSceneServices();
    // A finished free-coin video asked for by this table's menu brings the table back with the new balance.
    AdManager::hooks.reshowStartBtn = [] {
        if (auto* menu = World::FindObjectOfType<UIAnimation>()) menu->ReshowStartBtn();
    };

    Text* rule = BuildFelt();
    Table t;
    t.root = ui::Canvas("BlackjackCanvas");
    t.menu = t.root->AddComponent<UIAnimation>();
    BuildTopBar(t);

    BlackjackData data;
    std::string error;
    CardAtlas* atlas = nullptr;
    bool ok = BlackjackData::Load(Assets::Root() + "/data/blackjack.json", data, error);
    auto* table = GameObject::Create("BlackjackTable", nullptr, false);
    if (ok) {
        atlas = table->AddComponent<CardAtlas>();
        ok = atlas->LoadFromAssets(data.atlas, error);
    }
    if (!ok) {
        Debug::LogError(error);
        t.root->AddComponent<BalanceLabel>()->label = t.money;
        ui::ClosedPlaque(t.root, "TABLE CLOSED", error);
        return;
    }

    t.game = BuildCardTable(data, table, atlas);
    t.game->ruleText = rule;
    BuildFreeCoinHint(t);
    BuildScoreBadges(t);
    BuildActions(t);
    BuildBetControls(t);
    BuildResultPanel(t);
    BuildMenuPopup(t);
    BuildBlackjackAdvice(t.root, t.game);
    // Leaving mid-hand: the hand stands and is settled; the player is told first.
    auto* leave = LeaveRound::Build(t.root, "LEAVE THIS HAND?",
                                    "The hand is finished for you as a stand: the dealer plays out and the hand "
                                    "is settled.");
    CardGame* game = t.game;
    leave->underWay = [game] { return game->RoundUnderWay(); };
    leave->finish = [game] { game->FinishForLeave(); };
    t.menu->leaveRound = leave;
    // Space or Return: DEAL between hands, HIT during one; S stands.
    auto* keys = t.root->AddComponent<ActionKeys>();
    keys->main = {t.game->BetBtn, t.game->_HitBtn};
    keys->keyed = {{"S", t.game->StayBtn}, {"H", t.game->_HitBtn}};
    keys->covers = {t.menu->overlay, leave->popup};
}

}  // namespace q
