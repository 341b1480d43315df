// The "JackOrBetter" scene: a video poker cabinet on the felt. Pay table across the top, five cards with
// their HOLD tags in the middle, the instruction line under them, bet controls bottom left, DEAL/DRAW bottom
// right, the banners and the double-up game over the table, and the top bar with menu, free-coin video and
// the way home. One builder per section, in the order BuildVideoPokerScene calls them:
//   BuildTopBar, BuildTopBarControls   home, balance, menu, free-coin video, help
//   BuildPayTable                      labels, five coin columns, the coin level
//   BuildCards, BuildInstructionLine   card slots, HOLD tags, hold buttons; the instruction line
//   BuildTrainer                       best-hold rings, HINT, the trainer's line
//   BuildBetPanel, BuildDealDraw       bet controls and free coins; DEAL and DRAW
//   BuildBetSlider, BuildWinBlocker    the bet slider panel; the blocker while a win shows
//   BuildDoubleUpCard, ...Picks, ...Offer   the double-up game and its offer
//   BuildBanners, BuildMenuPopup, BuildHelpPopup
#include "poker/VideoPokerScene.h"

#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ClipLibrary.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RaycastArea.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "kit/BalanceLabel.h"
#include "kit/EscapeKey.h"
#include "kit/FlatHider.h"
#include "kit/LeaveRound.h"
#include "kit/UiKit.h"
#include "poker/BannerCaption.h"
#include "poker/Common.h"
#include "poker/ControlBet.h"
#include "poker/DoubleUp.h"
#include "poker/Effect.h"
#include "poker/HandEvaluator.h"
#include "poker/PayTableHeader.h"
#include "poker/PickMarker.h"
#include "poker/PokerData.h"
#include "poker/PokerKeys.h"
#include "poker/PokerMotion.h"
#include "poker/PokerTrainer.h"
#include "poker/Reward.h"
#include "poker/RotateCard.h"
#include "poker/SliderScript.h"
#include "services/AdManager.h"
#include "services/Services.h"

namespace q {
namespace {

constexpr float kCardW = 236, kCardH = 330, kCardGap = 270, kCardY = 375;
constexpr float kPayW = 1400, kPayH = 400, kRowH = 38, kLabelW = 400, kColW = 184;
// Top edge of pay-table row i, from the panel's top.
constexpr float RowTop(int i) { return -50 - static_cast<float>(i) * kRowH; }

Image* ColourRect(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size, Color c) {
    auto* img = ui::Box(parent, name, anchor, pos, size)->AddComponent<Image>();
    img->color = c;
    img->raycastTarget = false;
    return img;
}

Color Alpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

GameObject* BodyOf(GameObject* shell) { return shell->Find("Body"); }

// What the section builders share.
struct Table {
    GameObject* root = nullptr;
    const PokerData* data = nullptr;
    Common* common = nullptr;
    Reward* reward = nullptr;
    RotateCard* round = nullptr;
    DoubleUp* doubleUp = nullptr;
    PokerTrainer* trainer = nullptr;
};

struct TopBarButtons {
    Button* menu = nullptr;
    Button* help = nullptr;
};

// Home, the balance, the menu, the free-coin video and the help: the parts that show even when the table is closed.
GameObject* BuildTopBar(const Table& t) {
    GameObject* root = t.root;
    Common* common = t.common;
    Reward* reward = t.reward;
    auto* bar = ui::TopBar(root);
    ui::IconButton(bar, "BtnHome", "icon_home", ui::kLeft, {184, 0}, [common] { common->LeaveTable(); });
    reward->txtMoney = ui::BalancePlate(bar, ui::kTop, {0, -12}, "TxtMoney");
    return bar;
}

// The controls of the open table, and the table's data handed to its controllers.
TopBarButtons BuildTopBarControls(const Table& t, GameObject* bar) {
    Common* common = t.common;
    RotateCard* round = t.round;
    const PokerData& data = *t.data;
    TopBarButtons b;
    b.menu = ui::IconButton(bar, "BtnMenu", "icon_menu", ui::kLeft, {48, 0}, nullptr);
    common->VideoAdsBtn =
        ui::IconButton(bar, "BtnVideo", "icon_video", ui::kRight, {-48, 0}, [common] { common->ShowRewardedVideo(); });
    b.help = ui::IconButton(bar, "BtnHelp", "icon_help", ui::kRight, {-184, 0}, nullptr);
    common->valueOri = data.valueOri;
    for (const auto& face : AllCardNames()) common->CARDS.push_back(face);
    round->pace = data.pace;
    round->fastPace = data.fast;
    return b;
}

// The pay table across the top: labels, five coin columns with their lit column, and the coin level beside it.
void BuildPayTable(const Table& t) {
    GameObject* root = t.root;
    Reward* reward = t.reward;
    const PokerData& data = *t.data;
    auto* pay = ui::Picture(root, "PayTable", "panel_dark", ui::kTop, {0, -128}, {kPayW, kPayH}, true)->gameObject;
    const float x0 = 40 + kLabelW;  // first column's left edge
    std::array<Animator*, kPayRows> rowBlink{};
    for (int i = 0; i < kPayRows; ++i) {
        // The paying row pulses while its win is presented; the group carries the pulse.
        auto* row = ColourRect(pay, "Row" + std::to_string(i), ui::kTop, {0, RowTop(i)}, {kPayW - 40, kRowH},
                               Alpha(ui::kGoldLight, 0.55f));
        row->gameObject->AddComponent<CanvasGroup>()->blocksRaycasts = false;
        rowBlink[static_cast<size_t>(i)] = ClipLibrary::AddBlink(row->gameObject);
        row->gameObject->SetActive(false);
        ui::Label(pay, "Label" + std::to_string(i), kPayLabels[static_cast<size_t>(i)], ui::kTopLeft, {40, RowTop(i)},
                  {kLabelW, kRowH}, 28, i == 0 ? ui::kGoldLight : ui::kText, TextAnchor::MiddleLeft);
    }
    reward->animatorKindReward = rowBlink;
    ui::Label(pay, "TxtGameName", "JACKS OR BETTER", ui::kTopLeft, {40, -10}, {kLabelW, 40}, 34, ui::kGold,
              TextAnchor::MiddleLeft);
    for (int c = 0; c < 5; ++c) {
        float left = x0 + static_cast<float>(c) * kColW;
        auto* col = ui::Box(pay, "Column" + std::to_string(c + 1), ui::kTopLeft, {left, 0}, {kColW, kPayH});
        auto* lit = ColourRect(col, "Lit", ui::kTop, {0, -6}, {kColW - 8, kPayH - 12}, Alpha(ui::kRuby, 0.55f));
        lit->gameObject->SetActive(c == 0);
        auto* header = col->AddComponent<PayTableHeader>();
        header->order = c;
        header->label = ui::Label(col, "Header", "", ui::kTop, {0, -10}, {kColW, 40}, 28, ui::kGold);
        auto* bet = col->AddComponent<ControlBet>();
        bet->order = c;
        bet->overlay = lit->gameObject;
        for (int i = 0; i < kPayRows; ++i)
            bet->listText.push_back(
                ui::Label(col, "Cell" + std::to_string(i), std::to_string(data.valueOri[static_cast<size_t>(i)]),
                          ui::kTop, {0, RowTop(i)}, {kColW - 16, kRowH}, 28, i == 0 ? ui::kGoldLight : ui::kText));
    }
    // Coin level beside the pay table.
    ui::Label(root, "TxtCoinLevel", "COINS", ui::kTopRight, {-48, -150}, {212, 44}, 34, ui::kTextSecondary);
    auto* coinField = ui::NumberField(root, "InputCoinLevel", ui::kTopRight, {-54, -200}, {200, 96}, 48);
    coinField->SetTextWithoutNotify(CoinLevelText());
    {
        std::vector<ControlBet*> cols;
        pay->GetComponentsInChildren<ControlBet>(cols, true);
        for (auto* c : cols) c->mainInputField = coinField;
    }
    t.round->gameObject->AddComponent<InputBet>()->mainInputField = coinField;
}

// The five card slots with their HOLD tags and hold buttons.
void BuildCards(const Table& t) {
    GameObject* root = t.root;
    Reward* reward = t.reward;
    RotateCard* round = t.round;
    auto* cards = ui::Box(root, "Cards", ui::kBottom, {0, kCardY}, {5 * kCardGap, kCardH});
    cards->transform->pivot = {0.5f, 0.5f};
    reward->parentCards = cards->transform;
    auto* holdTags = ui::Box(root, "Holds", ui::kBottom, {0, kCardY + kCardH / 2 + 36}, {5 * kCardGap, 60});
    holdTags->transform->pivot = {0.5f, 0.5f};
    auto* holdButtons = ui::Box(root, "HoldButtons", ui::kBottom, {0, kCardY}, {5 * kCardGap, kCardH + 80});
    holdButtons->transform->pivot = {0.5f, 0.5f};
    for (int n = 1; n <= 5; ++n) {
        float x = (static_cast<float>(n) - 3) * kCardGap;
        auto* slot = ui::Picture(cards, std::to_string(n), round->cardZero, ui::kCenter, {x, 0}, {kCardW, kCardH});
        slot->preserveAspect = true;
        auto* tag = ui::ScaledShell(holdTags, std::to_string(n), ui::kCenter, {x, 0}, {200, 60});
        auto* tagArt = ui::FillPicture(BodyOf(tag), "Tag", "hold_tag");
        tagArt->type = Image::Type::Sliced;
        ui::Label(tagArt->gameObject, "Label", "HOLD", ui::kCenter, {0, 2}, {180, 56}, 44, ui::kDarkText);
        round->holds[static_cast<size_t>(n - 1)] = tag;
        auto* area = ui::Box(holdButtons, std::to_string(n), ui::kCenter, {x, 0}, {kCardW + 20, kCardH + 80});
        auto* hit = area->AddComponent<RaycastArea>();
        auto* b = area->AddComponent<Button>();
        b->targetGraphic = hit;
        b->onClick.Add([round, area] { round->Hold(area); });
    }
}

// The instruction line under the cards.
void BuildInstructionLine(const Table& t) {
    GameObject* root = t.root;
    RotateCard* round = t.round;
    round->TutText = ui::Label(root, "TxtTut", "", ui::kBottom, {0, 170}, {1100, 52}, 36, ui::kGoldLight,
                               TextAnchor::MiddleCenter, "text_bold");
    round->TutText->effect = Text::Effect::Shadow;
}

// Bet controls bottom left, with the free-coin button, its highlight, the coin burst and the pointing finger.
void BuildBetPanel(const Table& t) {
    GameObject* root = t.root;
    Common* common = t.common;
    Reward* reward = t.reward;
    RotateCard* round = t.round;
    auto* betPanel = ui::Picture(root, "BetPanel", "panel", ui::kBottomLeft, {40, 16}, {904, 136}, true)->gameObject;
    ui::IconButton(betPanel, "BtnBetDown", "icon_minus", ui::kLeft, {16, 0}, [reward] { reward->DownBet(); });
    auto* betPlate = ui::Picture(betPanel, "BetPlate", "input_field", ui::kLeft, {148, 0}, {200, 112}, true);
    ui::Label(betPlate->gameObject, "Caption", "BET", ui::kTop, {0, -2}, {180, 38}, 26, ui::kTextSecondary);
    reward->txtShowBet =
        ui::Label(betPlate->gameObject, "TxtBet", "1", ui::kBottom, {0, 8}, {184, 72}, 60, ui::kGoldLight);
    reward->txtShowBet->bestFit = true;
    reward->txtShowBet->bestFitMinSize = 24;
    reward->txtShowBet->bestFitMaxSize = 60;
    ui::IconButton(betPanel, "BtnBetUp", "icon_plus", ui::kLeft, {368, 0}, [reward] { reward->UpBet(); });
    ui::TextButton(betPanel, "BtnBetMax", "MAX BET", ui::kLeft, {500, 0}, {190, 112}, ui::ButtonStyle::Navy,
                   [reward] { reward->MaxBet(); });
    round->BetButton = ui::TextButton(betPanel, "BtnBet", "SET BET", ui::kLeft, {702, 0}, {190, 112},
                                      ui::ButtonStyle::Navy, [round] { round->Show_Bar(); });
    auto* overlayBet = ColourRect(root, "OverlayBet", ui::kBottomLeft, {40, 16}, {904, 136}, {0, 0, 0, 0.45f});
    overlayBet->raycastTarget = true;
    overlayBet->gameObject->SetActive(false);
    round->overlayBet = overlayBet->gameObject;

    // Free coins when the balance runs out, with its highlight and the pointing finger.
    auto* overlayMoney = ui::Picture(root, "OverlayMoney", "button_gold", ui::kBottomLeft, {984, 12}, {332, 144}, true);
    overlayMoney->color = {1, 1, 1, 0.55f};
    overlayMoney->gameObject->SetActive(false);
    common->overlayMoney = overlayMoney->gameObject;
    ui::TextButton(root, "BtnGetCoins", "FREE COINS", ui::kBottomLeft, {1000, 28}, {300, 112}, ui::ButtonStyle::Green,
                   [reward] { reward->GetMoreCoin(); });
    auto* money = ui::Box(root, "MoneyEffect", ui::kBottomLeft, {1150, 84}, {10, 10})->AddComponent<ParticleSystem>();
    money->SetSprite("coin");
    money->startSize = 56;
    money->endSize = 40;
    money->speedMin = 500;
    money->speedMax = 900;
    money->spread = 40;
    money->lifetimeMin = 0.9f;
    money->lifetimeMax = 1.4f;
    money->raycastTarget = false;
    reward->moneyEffect = money;
    // Beside the free-coin button, pointing at it.
    auto* finger = ui::Picture(root, "Finger", "finger", ui::kBottomLeft, {1382, 84}, {104, 126});
    finger->transform()->pivot = {0.5f, 0.5f};
    finger->transform()->localEulerAngles = {0, 0, 90};
    finger->gameObject->SetActive(false);
    round->finger = finger->gameObject;
}

// DEAL and DRAW bottom right, with the invitation to deal.
void BuildDealDraw(const Table& t) {
    GameObject* root = t.root;
    Common* common = t.common;
    RotateCard* round = t.round;
    auto* deal = ui::TextButton(root, "BtnDeal", "DEAL", ui::kBottomRight, {-48, 22}, {420, 128}, ui::ButtonStyle::Gold,
                                [round] { round->Draw(); });
    auto* draw = ui::TextButton(root, "BtnDraw", "DRAW", ui::kBottomRight, {-48, 22}, {420, 128}, ui::ButtonStyle::Gold,
                                [round] { round->Draw(); });
    draw->gameObject->SetActive(false);
    round->DealBtn = deal->gameObject;
    round->DrawBtn = draw->gameObject;
    auto* tapDraw = ui::Label(root, "TxtTabDraw", "TAP DEAL TO PLAY", ui::kBottomRight, {-48, 160}, {420, 44}, 32,
                              ui::kGoldLight, TextAnchor::MiddleCenter, "text_bold");
    tapDraw->effect = Text::Effect::Shadow;
    round->txtTabDraw = tapDraw->gameObject;
    common->TapPlayObj = tapDraw->gameObject;
}

// The bet slider panel, opening upwards over the bet controls.
void BuildBetSlider(const Table& t) {
    GameObject* root = t.root;
    auto betBar = ui::SliderPanel(root, {40, 160}, {904, 220}, "BET AMOUNT", "InputBetAmount");
    auto* sliderPanel = betBar.shell;
    auto* typed = betBar.field;
    // On the panel, which is always on: the slider itself switches off with the shut panel.
    auto* sliderScript = sliderPanel->AddComponent<SliderScript>();
    sliderScript->slider = betBar.slider;
    sliderScript->inputField = typed;
    sliderScript->parentSlider = sliderPanel->transform;
}

// The blocker while a win is presented or a popup is open.
void BuildWinBlocker(const Table& t) {
    GameObject* root = t.root;
    Common* common = t.common;
    auto* overlay = ui::Blocker(root, "Overlay");
    overlay->color = {0, 0, 0, 0.45f};
    overlay->gameObject->SetActive(false);
    common->overlay = overlay->gameObject;
}

// The double-up panel: its frame, the card to turn with its glow and sparkles, and the history row.
GameObject* BuildDoubleUpCard(const Table& t) {
    GameObject* root = t.root;
    DoubleUp* doubleUp = t.doubleUp;
    auto* panel = ui::Fill(root, "DoubleUpPanel");
    ui::Blocker(panel, "Shade");
    auto* frame = ui::PopupFrame(panel, "DoubleUpFrame", "DOUBLE UP", {1600, 860});
    doubleUp->doubleUpPanel = panel;
    auto* burst = ui::Picture(frame, "Sunburst", "sunburst", ui::kCenter, {0, -10}, {620, 620});
    burst->color = {1, 1, 1, 0.45f};
    burst->gameObject->AddComponent<Effect>()->angle = 0.5f;
    doubleUp->DoubleUpImgObj = burst->gameObject;
    auto* glow = ui::Picture(frame, "CardGlow", "button_gold", ui::kCenter, {0, -10}, {296, 406}, true);
    glow->color = {1, 1, 1, 0.85f};
    glow->gameObject->SetActive(false);
    doubleUp->effectCard = glow->gameObject;
    auto* bigCard = ui::Picture(frame, "BtnOpenCard", doubleUp->douldZeroCard, ui::kCenter, {0, -10}, {250, 350});
    bigCard->raycastTarget = true;
    auto* openCard = bigCard->gameObject->AddComponent<Button>();
    openCard->targetGraphic = bigCard;
    openCard->onClick.Add([doubleUp] { doubleUp->OpenCard(); });
    doubleUp->imgOpenDoubleUp = bigCard;
    auto* sparkles = ui::Box(frame, "Sparkles", ui::kCenter, {0, -10}, {10, 10})->AddComponent<ParticleSystem>();
    sparkles->SetSprite("sparkle");
    sparkles->raycastTarget = false;
    sparkles->shapeSize = {250, 350};
    sparkles->spread = 180;
    sparkles->gravity = {0, -200};
    sparkles->speedMin = 150;
    sparkles->speedMax = 420;
    doubleUp->particle = sparkles;

    // History of the cards turned in this game.
    for (int i = 0; i < 5; ++i) {
        float x = (static_cast<float>(i) - 2) * 96;
        ColourRect(frame, "HistorySlot" + std::to_string(i + 1), ui::kCenter, {x, 246}, {80, 80}, {0, 0, 0, 0.35f});
    }
    auto* history = ui::Box(frame, "History", ui::kCenter, {0, 246}, {480, 80});
    for (int i = 0; i < 5; ++i) {
        float x = (static_cast<float>(i) - 2) * 96;
        auto* icon = ui::Picture(history, std::to_string(i + 1), "Spade", ui::kCenter, {x, 0}, {64, 64});
        icon->preserveAspect = true;
        icon->gameObject->SetActive(false);
        doubleUp->cardDoubleUp[static_cast<size_t>(i)] = icon;
    }
    return frame;
}

// The double-up picks: colours x2 on the left, suits x4 on the right, their hints and the take row.
void BuildDoubleUpPicks(const Table& t, GameObject* frame) {
    DoubleUp* doubleUp = t.doubleUp;
    // Colour picks (left) pay x2, suit picks (right) x4.
    auto* colours = ui::Box(frame, "Colours", ui::kCenter, {-540, 20}, {420, 500});
    ui::Label(colours, "Caption", "COLOUR  x2", ui::kTop, {0, 0}, {420, 56}, 48, ui::kGoldLight);
    doubleUp->txtX2 = ui::Label(colours, "TxtX2", "0", ui::kTop, {0, -60}, {420, 72}, 64, ui::kWinGreen);
    auto* marker = frame->AddComponent<PickMarker>();
    // A gold ring around the pick that waits for the card.
    auto mark = [marker](Button* b, kindChose pick, Vector2 size) {
        auto* ring =
            ui::Picture(b->gameObject, "Picked", "button_gold", ui::kCenter, {0, 0}, {size.x + 28, size.y + 28}, true);
        ring->fillCenter = false;
        ring->gameObject->SetActive(false);
        marker->marks.push_back({pick, ring->gameObject});
    };
    mark(ui::TextButton(colours, "BtnRed", "RED", ui::kCenter, {0, -30}, {340, 112}, ui::ButtonStyle::Red,
                        [doubleUp] { doubleUp->Red(); }),
         kindChose::red, {340, 112});
    mark(ui::TextButton(colours, "BtnBlack", "BLACK", ui::kCenter, {0, -170}, {340, 112}, ui::ButtonStyle::Navy,
                        [doubleUp] { doubleUp->Black(); }),
         kindChose::black, {340, 112});
    auto* suits = ui::Box(frame, "Suits", ui::kCenter, {540, 20}, {420, 500});
    ui::Label(suits, "Caption", "SUIT  x4", ui::kTop, {0, 0}, {420, 56}, 48, ui::kGoldLight);
    doubleUp->txtX4 = ui::Label(suits, "TxtX4", "0", ui::kTop, {0, -60}, {420, 72}, 64, ui::kWinGreen);
    struct SuitPick {
        const char* name;
        const char* icon;
        float x, y;
        void (DoubleUp::*pick)();
        kindChose kind;
    };
    const SuitPick picks[] = {{"BtnSpade", "Spade", -100, -30, &DoubleUp::Spade, kindChose::spade},
                              {"BtnHeart", "Heart", 100, -30, &DoubleUp::Heart, kindChose::heart},
                              {"BtnClub", "Club", -100, -170, &DoubleUp::Club, kindChose::club},
                              {"BtnDiamond", "Diamond", 100, -170, &DoubleUp::Diamond, kindChose::diamond}};
    for (const auto& p : picks) {
        auto fn = p.pick;
        auto* b = ui::TextButton(suits, p.name, "", ui::kCenter, {p.x, p.y}, {180, 120}, ui::ButtonStyle::Navy,
                                 [doubleUp, fn] { (doubleUp->*fn)(); });
        ui::Picture(b->gameObject, "Icon", p.icon, ui::kCenter, {0, 0}, {80, 80})->preserveAspect = true;
        mark(b, p.kind, {180, 120});
    }
    // Hints that blink over the picks when nothing has been picked for a while.
    auto hint = [&](GameObject* parent, const std::string& text) {
        auto* t = ui::Label(parent, "Hint", text, ui::kTop, {0, 56}, {420, 48}, 34, ui::kGoldLight,
                            TextAnchor::MiddleCenter, "text_bold");
        t->effect = Text::Effect::Shadow;
        ClipLibrary::AddBlink(t->gameObject)->SetDefaultState("blink");
        t->gameObject->SetActive(false);
        doubleUp->helpBlinkArr.push_back(t->gameObject);
    };
    hint(colours, "PICK A COLOUR");
    hint(suits, "OR A SUIT");
    doubleUp->pickGroups = {colours, suits};
    doubleUp->txtTapCard = ui::Label(frame, "TxtTapCard", DoubleUp::kTapCard, ui::kCenter, {0, -222}, {700, 44}, 32,
                                     ui::kTextSecondary, TextAnchor::MiddleCenter, "text");
    // A lost card: said where the picks were, clear of the lose banner over the card.
    doubleUp->txtLost = ui::Label(frame, "TxtLost", "", ui::kCenter, {-540, 60}, {440, 200}, 48, ui::kGoldLight);
    doubleUp->txtLost->horizontalOverflow = Text::HorizontalWrap::Wrap;
    doubleUp->txtLost->effect = Text::Effect::Shadow;
    doubleUp->txtLost->gameObject->SetActive(false);
    auto* takeRow = ui::Box(frame, "TakeRow", ui::kBottom, {0, 40}, {900, 120});
    ui::Label(takeRow, "Caption", "WIN", ui::kLeft, {0, 0}, {140, 80}, 56, ui::kTextSecondary, TextAnchor::MiddleLeft);
    doubleUp->txtTake =
        ui::Label(takeRow, "TxtTake", "0", ui::kLeft, {130, 0}, {340, 96}, 80, ui::kGoldLight, TextAnchor::MiddleLeft);
    doubleUp->takeButton = ui::TextButton(takeRow, "BtnTake", "TAKE WIN", ui::kRight, {0, 0}, {380, 120},
                                          ui::ButtonStyle::Gold, [doubleUp] { doubleUp->Take(); });
}

// The offer after a paying hand.
void BuildDoubleUpOffer(const Table& t) {
    GameObject* root = t.root;
    Reward* reward = t.reward;
    DoubleUp* doubleUp = t.doubleUp;
    auto* offerShell = ui::ScaledShell(root, "DoubleUpOffer", ui::kCenter, {0, 0}, {900, 440});
    auto* offer = ui::PopupFrame(BodyOf(offerShell), "OfferFrame", "DOUBLE UP?", {900, 440});
    ui::Label(offer, "TxtOffer", "Gamble your win on the colour or the suit of a card", ui::kCenter, {0, 30},
              {800, 110}, 34, ui::kText, TextAnchor::MiddleCenter, "text");
    ui::TextButton(offer, "BtnDoubleYes", "YES", ui::kBottom, {-200, 48}, {320, 120}, ui::ButtonStyle::Green,
                   [doubleUp] { doubleUp->OpenDoubleUpPanel(); });
    ui::TextButton(offer, "BtnDoubleNo", "NO", ui::kBottom, {200, 48}, {320, 120}, ui::ButtonStyle::Navy,
                   [doubleUp] { doubleUp->CloseDoubleUp(); });
    reward->doubleUpAnimator = FindAnimator(offerShell);
}

// The win and lose banners (the one banner text moves into the banner shown) and their sparkles.
void BuildBanners(const Table& t) {
    GameObject* root = t.root;
    Reward* reward = t.reward;
    auto* winBanner = ui::ScaledShell(root, "WinBanner", ui::kBottom, {0, kCardY}, {1040, 300});
    winBanner->transform->pivot = {0.5f, 0.5f};
    ui::FillPicture(BodyOf(winBanner), "Art", "banner_win");
    reward->winAnimator = FindAnimator(winBanner);
    auto* loseBanner = ui::ScaledShell(root, "lose bg", ui::kBottom, {0, kCardY}, {1040, 300});
    loseBanner->transform->pivot = {0.5f, 0.5f};
    ui::FillPicture(BodyOf(loseBanner), "Art", "banner_lose");
    reward->loseAnimator = FindAnimator(loseBanner);
    reward->txtWin = ui::Label(BodyOf(winBanner), "TxtWin", "", ui::kCenter, {0, 0}, {700, 200}, 64, ui::kText);
    auto* noWin =
        ui::Label(BodyOf(loseBanner), "TxtNoWin", "NO WIN", ui::kCenter, {0, 0}, {700, 200}, 88, ui::kTextSecondary);
    noWin->effect = Text::Effect::Shadow;
    auto* loseCaption = BodyOf(loseBanner)->AddComponent<BannerCaption>();
    loseCaption->source = reward->txtWin;
    loseCaption->caption = noWin->gameObject;
    reward->txtWin->effect = Text::Effect::Shadow;
    auto* winSparkles = ui::WinSparkles(root, ui::kBottom, {0, kCardY}, {900, 160});
    reward->winEffect = winSparkles;
    reward->txtWin->lineSpacing = 0.9f;
}

// The menu popup: flies in from above over the blocker; music, sound and the trainer's hints below them.
void BuildMenuPopup(const Table& t, Button* menuButton) {
    Common* common = t.common;
    PokerTrainer* trainer = t.trainer;
    auto menu = ui::MenuPopup(menuButton, {"BtnQuitGame", "QUIT GAME", 420, [common] { common->QuitGame(); }},
                              [common](Transform* popup) { common->Move(popup); });
    common->menuOverlay = menu.overlay;
    common->target = menu.target;
    common->OptionsObj = menu.options;
    common->ExitGameObj = menu.exitGame;
    menu.popup->transform->sizeDelta = {860, 800};
    menu.options->transform->sizeDelta = {760, 420};
    menu.options->transform->anchoredPosition = {0, 100};
    ui::Label(menu.options, "HINTSLabel", "HINTS", ui::kCenter, {-150, -210}, {360, 96}, 56, ui::kText,
              TextAnchor::MiddleLeft);
    auto* hints = ui::TextButton(menu.options, "BtnHints", "OFF", ui::kCenter, {200, -210}, {200, 110},
                                 ui::ButtonStyle::Navy, [trainer] { trainer->ToggleHints(); });
    trainer->hintsToggleLabel = hints->gameObject->Find("Label")->GetComponent<Text>();
}

// How to play: zooms over the blocker.
void BuildHelpPopup(const Table& t, Button* helpButton) {
    GameObject* root = t.root;
    Common* common = t.common;
    // Room for the text at a phone's legible size (12 points) too.
    auto* helpShell = ui::ScaledShell(root, "HelpPopup", ui::kCenter, {0, 0}, {1400, 800});
    auto* help = ui::PopupFrame(BodyOf(helpShell), "HelpFrame", "HOW TO PLAY", {1400, 800});
    auto* helpText = ui::Label(help, "TxtHelp",
                               "Set your bet and press DEAL. Tap the cards you want to keep (or press 1 to 5), then "
                               "press DRAW: the other cards are replaced. Jacks or better pays.\n\nAfter a win you can "
                               "double up: pick a colour (x2) or a suit (x4) and turn the card. Up to five cards; "
                               "TAKE WIN banks the prize.\n\nHINT lights the best hold of the hand; switch HINTS on in "
                               "the menu to see it after every deal.",
                               ui::kCenter, {0, -50}, {1260, 640}, 36, ui::kText, TextAnchor::UpperLeft, "text");
    helpText->horizontalOverflow = Text::HorizontalWrap::Wrap;
    auto* helpAnim = FindAnimator(helpShell);
    ui::IconButton(help, "BtnCloseHelp", "icon_close", ui::kTopRight, {-24, -24},
                   [common, helpAnim] { common->OpenPopup(helpAnim); });
    helpButton->onClick.Add([common, helpAnim] { common->OpenPopup(helpAnim); });
}

// The trainer: a ring around each card of the best hold, the HINT button and the line under the cards.
void BuildTrainer(const Table& t) {
    GameObject* root = t.root;
    const PokerData& data = *t.data;
    PokerTrainer* trainer = t.trainer;
    std::string error;
    std::vector<double> rows(data.valueOri.begin(), data.valueOri.end());
    if (auto pays = cm::PayTable::FromRows(rows, error)) trainer->pays = *pays;
    trainer->suitSymbols = data.suitSymbols;
    auto* marks = ui::Box(root, "HintMarks", ui::kBottom, {0, kCardY}, {5 * kCardGap, kCardH});
    marks->transform->pivot = {0.5f, 0.5f};
    for (int n = 1; n <= 5; ++n) {
        const float x = (static_cast<float>(n) - 3) * kCardGap;
        auto* ring =
            ui::Picture(marks, std::to_string(n), "button_gold", ui::kCenter, {x, 0}, {kCardW + 28, kCardH + 28}, true);
        ring->fillCenter = false;
        ring->raycastTarget = false;
        ring->gameObject->SetActive(false);
        trainer->marks[static_cast<size_t>(n - 1)] = ring->gameObject;
    }
    trainer->hintButton = ui::TextButton(root, "BtnHint", "HINT", ui::kBottomRight, {-48, 236}, {230, 100},
                                         ui::ButtonStyle::Green, [trainer] { trainer->Hint(); });
    RotateCard* round = t.round;
    round->fastButton = ui::TextButton(root, "BtnFast", "FAST OFF", ui::kBottomRight, {-48, 376}, {230, 100},
                                       ui::ButtonStyle::Navy, [round] { round->ToggleFast(); });
    round->fastLabel = round->fastButton->gameObject->Find("Label")->GetComponent<Text>();
    // In the instruction line's place, under the cards: the line never covers a card.
    auto* panel = ui::Picture(root, "TrainerLine", "panel_dark", ui::kBottom, {0, 150}, {1240, 52}, true);
    panel->raycastTarget = false;
    trainer->linePanel = panel->gameObject;
    // The suit symbols come from the Japanese font, which carries them.
    trainer->line = ui::Label(panel->gameObject, "TxtTrainer", "", ui::kCenter, {0, 0}, {1200, 48}, 34, ui::kGoldLight,
                              TextAnchor::MiddleCenter, "jp");
    panel->gameObject->SetActive(false);
}

// Leaving mid-hand: the hand is finished for the player, who is told first.
void BuildLeaveRound(const Table& t) {
    RotateCard* round = t.round;
    Common* common = t.common;
    auto* leave = LeaveRound::Build(t.root, "LEAVE THIS HAND?",
                                    "The hand is finished for you: the cards you hold stay, the others are drawn, "
                                    "and any win is paid.");
    leave->underWay = [round] { return round->RoundUnderWay(); };
    leave->finish = [round] { round->FinishForLeave(); };
    common->leaveRound = leave;
}

}  // namespace

void BuildVideoPokerScene() {
    CreateSceneServices();
    // A finished video with no context flag tops up this table (when it is the scene on screen).
    AdManager::hooks.getMoreCoin = [] {
        if (auto* table = World::FindObjectOfType<Reward>()) table->GetMoreCoin();
    };

    auto* root = ui::Canvas("JackOrBetterCanvas");
    ui::Backdrop(root, "bg_poker");

    PokerData data;
    std::string error;
    const std::string path = Assets::Root() + "/data/videopoker.json";
    const bool dataOk = PokerData::Load(path, data, error);

    // Controllers first: they start in creation order and the shared state must exist before the rest.
    auto* controller = GameObject::Create("PokerTable", root);
    controller->transform->Stretch();
    Table t;
    t.root = root;
    t.data = &data;
    t.common = controller->AddComponent<Common>();
    t.reward = controller->AddComponent<Reward>();
    t.round = controller->AddComponent<RotateCard>();
    t.doubleUp = controller->AddComponent<DoubleUp>();
    controller->AddComponent<PokerKeys>();
    t.trainer = controller->AddComponent<PokerTrainer>();

    GameObject* bar = BuildTopBar(t);
    if (!dataOk) {
        Debug::LogError(error);
        controller->SetActive(false);
        root->AddComponent<BalanceLabel>()->label = t.reward->txtMoney;
        ui::ClosedPlaque(root, "TABLE CLOSED", error);
        return;
    }
    const TopBarButtons buttons = BuildTopBarControls(t, bar);
    BuildPayTable(t);
    BuildCards(t);
    BuildInstructionLine(t);
    BuildTrainer(t);
    BuildBetPanel(t);
    BuildDealDraw(t);
    BuildBetSlider(t);
    BuildWinBlocker(t);
    GameObject* doubleUpFrame = BuildDoubleUpCard(t);
    BuildDoubleUpPicks(t, doubleUpFrame);
    t.doubleUp->doubleUpPanel->SetActive(false);
    BuildDoubleUpOffer(t);
    BuildBanners(t);
    BuildMenuPopup(t, buttons.menu);
    BuildHelpPopup(t, buttons.help);
    BuildLeaveRound(t);
    root->AddComponent<EscapeKey>()->fallback = buttons.menu;
}

}  // namespace q
