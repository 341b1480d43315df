// The slot scenes: the reel window in the middle under the themed marquee, line numbers on both sides, the
// win line above the reels, bet and lines bottom left, spin and auto bottom right, the top bar with menu,
// home, balance, pay table and free-coin video; the bonus game, banners and effects over the machine.
#include "slots/SlotScenes.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "kit/BalanceLabel.h"
#include "kit/UiKit.h"
#include "services/AdManager.h"
#include "services/Services.h"
#include "slots/CustomSlot.h"
#include "slots/SlotData.h"
#include "slots/SlotEffects.h"
#include "slots/SlotSettingUI.h"
#include "slots/Vimo.h"
#include "slots/VimoBonusGame.h"
#include "slots/VimoShop.h"
#include "slots/VimoUI.h"

namespace q {
namespace {

struct Theme {
    const char* scene;
    const char* data;
    const char* prefix;  // sprite prefix: s1 or s2
    Color freeSpinTint;  // the room during free spins
};

constexpr float kCell = 170, kSymbol = 160;

Color Hue(float h) {
    // Evenly spread, saturated line colours.
    auto ch = [&](float n) {
        float k = std::fmod(n + h * 6, 6.0f);
        return 1 - std::max(0.0f, std::min({k, 4 - k, 1.0f}));
    };
    return {0.35f + 0.65f * ch(5), 0.35f + 0.65f * ch(3), 0.35f + 0.65f * ch(1), 1};
}

Image* Rect(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size, Color c) {
    auto* img = ui::Box(parent, name, anchor, pos, size)->AddComponent<Image>();
    img->color = c;
    img->raycastTarget = false;
    return img;
}

// A masked window of reels: columns with the machine's holders, a line layer over them.
GameObject* ReelWindow(GameObject* parent, const std::string& name, CustomSlot* slot, Vector2 pos,
                       const std::string& frameSprite) {
    const float w = kCell * static_cast<float>(slot->reels.size());
    const float h = kCell * static_cast<float>(slot->config.rows);
    auto* frame = ui::Picture(parent, name + "Frame", frameSprite, ui::kCenter, pos, {w + 80, h + 80}, true);
    frame->raycastTarget = false;
    auto* window = ui::Box(parent, name, ui::kCenter, pos, {w, h});
    window->transform->pivot = {0.5f, 0.5f};
    Rect(window, "Back", ui::kCenter, {0, 0}, {w, h}, Color::Hex("#0B1530"))->gameObject->transform->Stretch();
    window->AddComponent<RectMask>();
    std::vector<GameObject*> columns;
    for (size_t i = 0; i < slot->reels.size(); ++i) {
        if (i > 0)
            Rect(window, "Divider" + std::to_string(i), ui::kTopLeft, {kCell * static_cast<float>(i) - 1, 0}, {2, h},
                 {1, 1, 1, 0.12f});
        auto* col = ui::Box(window, "Reel" + std::to_string(i + 1), ui::kTopLeft,
                            {kCell * static_cast<float>(i), kCell * static_cast<float>(slot->config.hiddenTopRows)},
                            {kCell, kCell * static_cast<float>(slot->config.TotalRows())});
        columns.push_back(col);
    }
    slot->rowPitch = kCell;
    slot->cellSize = {kCell, kCell};
    slot->BuildHolders(columns, {kSymbol, kSymbol});
    // Soft shade at the top and bottom edges so symbols roll in and out.
    Rect(window, "ShadeTop", ui::kTop, {0, 0}, {w, 26}, {0, 0, 0, 0.35f});
    Rect(window, "ShadeBottom", ui::kBottom, {0, 0}, {w, 26}, {0, 0, 0, 0.35f});
    slot->lineLayer = ui::Box(window, "Lines", ui::kTopLeft, {0, 0}, {w, h});
    return window;
}

TweenSprite* Banner(GameObject* layer, const std::string& name, const std::string& sprite, const std::string& text,
                    int fontSize, Vector2 pos, Vector2 size) {
    auto* tmpl = ui::Box(layer, name, ui::kCenter, pos, size);
    tmpl->transform->pivot = {0.5f, 0.5f};
    auto* ts = tmpl->AddComponent<TweenSprite>();
    ts->sprite = sprite;
    ts->size = size;
    ts->text = ui::Label(tmpl, "Text", text, ui::kCenter, {0, 0}, size, fontSize, ui::kGoldLight);
    TSTween in;
    in.duration = 0.4f;
    in.easeScale = Ease::OutBack;
    in.scale = 1;
    in.easeFade = Ease::OutQuad;
    in.alpha = 1;
    TSTween hold;
    hold.duration = 1.1f;
    TSTween out;
    out.duration = 0.35f;
    out.easeScale = Ease::InBack;
    out.scale = 0;
    out.easeFade = Ease::InQuad;
    out.alpha = 0;
    ts->tweens = {in, hold, out};
    tmpl->SetActive(false);
    return ts;
}

ParticleSystem* Particles(GameObject* parent, const std::string& name, const std::string& sprite, Vector2 anchor,
                          Vector2 pos) {
    auto* p = ui::Box(parent, name, anchor, pos, {10, 10})->AddComponent<ParticleSystem>();
    p->SetSprite(sprite);
    p->raycastTarget = false;
    return p;
}

// The pay table: every symbol with what it pays for 3, 4 and 5 in a row (per coin of bet and line).
GameObject* PayTable(GameObject* root, const SlotData& data, VimoUI* screen) {
    auto* shell = ui::Fill(root, "PayTable");
    ui::Blocker(shell, "Shade");
    auto* frame = ui::PopupFrame(shell, "PayTableFrame", "PAY TABLE", {1500, 900});
    const auto& syms = data.machine.symbols;
    const int perCol = static_cast<int>((syms.size() + 1) / 2);
    for (size_t i = 0; i < syms.size(); ++i) {
        const auto& s = syms[i];
        const int col = static_cast<int>(i) / perCol, row = static_cast<int>(i) % perCol;
        auto* cell =
            ui::Box(frame, "Pay" + s.name, ui::kTopLeft, {60.0f + col * 720.0f, -150.0f - row * 112.0f}, {680, 104});
        ui::Picture(cell, "Icon", s.sprite, ui::kLeft, {0, 0}, {100, 100})->preserveAspect = true;
        std::vector<int32_t> pays;
        ParseNumberList(s.pays, pays);
        std::string text;
        if (s.matchType == MatchType::Wild) text = "WILD: stands for any symbol  ";
        if (s.payType == PayType::Custom) {
            size_t first = 0;
            while (first < pays.size() && pays[first] == 0) ++first;
            text = std::to_string(first + 1) + " or more on a line: BONUS GAME";
        } else {
            const std::string unit = s.payType == PayType::FreesSpin ? " spins" : "";
            for (size_t n = pays.size(); n-- > 0;)
                if (pays[n] > 0) text += std::to_string(n + 1) + "x " + std::to_string(pays[n]) + unit + "   ";
        }
        if (s.matchType == MatchType::Scatter) text = "ANYWHERE  " + text;
        auto* t = ui::Label(cell, "Pays", text, ui::kLeft, {120, 0}, {560, 100}, 30, ui::kText, TextAnchor::MiddleLeft,
                            "text_bold");
        t->horizontalOverflow = Text::HorizontalWrap::Wrap;
    }
    ui::Label(frame, "TxtPayNote", "Line wins pay the bet times the amount shown, from the leftmost reel", ui::kBottom,
              {0, 24}, {1300, 40}, 28, ui::kTextSecondary, TextAnchor::MiddleCenter, "text");
    ui::IconButton(frame, "BtnClosePayTable", "icon_close", ui::kTopRight, {-24, -24},
                   [screen] { screen->TogglePayTable(); });
    shell->SetActive(false);
    return shell;
}

void BuildSlotScene(const Theme& theme) {
    CreateSceneServices();
    AdManager::hooks.clearSlotHint = [] { Vimo::checktut = false; };

    auto* root = ui::Canvas(std::string(theme.scene) + "Canvas");
    auto* background = ui::FillPicture(root, "Background", "bg_slots");

    SlotData data;
    std::string error;
    const std::string path = Assets::Root() + "/data/" + theme.data;
    const bool ok = SlotData::Load(path, data, error);

    // ---- Top bar ------------------------------------------------------------------------------------------
    auto* bar = ui::Picture(root, "TopBar", "topbar", ui::kTop, {0, 0}, {1920, 120}, true)->gameObject;
    auto* settings = root->AddComponent<SlotSettingUI>();
    ui::IconButton(bar, "BtnHome", "icon_home", ui::kLeft, {184, 0}, [settings] { settings->LoadHomeScene(); });
    auto* money = ui::BalancePlate(bar, ui::kTop, {0, -12}, "TxtMoney");
    if (!ok) {
        Debug::LogError(error);
        root->AddComponent<BalanceLabel>()->label = money;
        ui::ClosedPlaque(root, "MACHINE CLOSED", error);
        return;
    }
    const std::string p = theme.prefix;

    // ---- The machine ----------------------------------------------------------------------------------------
    auto* machine = ui::Fill(root, "Machine");
    auto* machineGroup = machine->AddComponent<CanvasGroup>();
    auto* slotObj = GameObject::Create("Slot", machine);
    slotObj->transform->Stretch();
    auto* slot = slotObj->AddComponent<CustomSlot>();
    data.machine.ApplyTo(*slot);
    slot->symbolHitEffects.push_back({});
    SymbolHitEffect big;
    big.ifChainsAtLeast = 5;
    big.scale = {1.4f, 1.4f, 1};
    big.rotation = 360;
    big.duration = 2.0f;
    slot->symbolHitEffects.push_back(big);

    ui::Picture(machine, "Marquee", p + "_marquee", ui::kTop, {0, -124}, {900, 150})->preserveAspect = true;
    auto* winLine = ui::Box(machine, "WinLine", ui::kTop, {0, -278}, {1000, 64});
    auto* txtWin = ui::Label(winLine, "TxtWin", "GOOD LUCK!", ui::kLeft, {0, 0}, {460, 64}, 56, ui::kGoldLight,
                             TextAnchor::MiddleLeft);
    txtWin->effect = Text::Effect::Shadow;
    auto* txtWinLine = ui::Label(winLine, "TxtWinLine", "", ui::kRight, {0, 0}, {600, 64}, 32, ui::kText,
                                 TextAnchor::MiddleRight, "text_bold");
    txtWinLine->effect = Text::Effect::Shadow;

    const Vector2 windowPos{0, -96};
    auto* window = ReelWindow(machine, "ReelWindow", slot, windowPos, p + "_frame");
    auto* frameImg = machine->Find("ReelWindowFrame")->GetComponent<Image>();

    // Line numbers on both sides at the rows where each line starts and ends.
    const float w = kCell * static_cast<float>(slot->reels.size());
    const float h = kCell * static_cast<float>(slot->config.rows);
    const int lineCount = static_cast<int>(slot->lines.size());
    for (int side = 0; side < 2; ++side) {
        std::vector<int> perRow(static_cast<size_t>(slot->config.rows), 0), seen(perRow.size(), 0);
        for (auto& l : slot->lines) {
            std::vector<int32_t> steps;
            ParseNumberList(l._path, steps);
            auto path = BuildLinePath(l.row, steps, l.pathLoopMode, static_cast<int>(slot->reels.size()), 0);
            int r = std::clamp(side == 0 ? path.front() : path.back(), 0, slot->config.rows - 1);
            ++perRow[static_cast<size_t>(r)];
        }
        for (int i = 0; i < lineCount; ++i) {
            Line& l = slot->lines[static_cast<size_t>(i)];
            l.color = Hue(static_cast<float>(i) / static_cast<float>(lineCount + 1));
            std::vector<int32_t> steps;
            ParseNumberList(l._path, steps);
            auto path = BuildLinePath(l.row, steps, l.pathLoopMode, static_cast<int>(slot->reels.size()), 0);
            int r = std::clamp(side == 0 ? path.front() : path.back(), 0, slot->config.rows - 1);
            const int n = perRow[static_cast<size_t>(r)], k = seen[static_cast<size_t>(r)]++;
            const float step = std::min(58.0f, (kCell - 10) / static_cast<float>(n));
            const float y = windowPos.y + h * 0.5f - kCell * (static_cast<float>(r) + 0.5f) +
                            (static_cast<float>(n - 1) * 0.5f - static_cast<float>(k)) * step;
            const float x = (side == 0 ? -1.0f : 1.0f) * (w * 0.5f + 84);
            auto* plate = ui::Box(machine, "Line" + std::to_string(i + 1) + (side == 0 ? "L" : "R"), ui::kCenter,
                                  {x, y}, {64, std::min(52.0f, step - 4)});
            plate->transform->pivot = {0.5f, 0.5f};
            auto* img = plate->AddComponent<Image>();
            img->SetSprite("countdown_pill");
            img->type = Image::Type::Sliced;
            img->raycastTarget = false;
            auto* num = ui::Label(plate, "Num", std::to_string(i + 1), ui::kCenter, {0, 0}, {64, 48}, 36, l.color);
            num->raycastTarget = false;
            auto* g = plate->AddComponent<CanvasGroup>();
            g->blocksRaycasts = false;
            l.icons.push_back(plate);
            l.groups.push_back(g);
        }
    }
    (void)window;

    // ---- Controls ---------------------------------------------------------------------------------------
    auto* vimo = slotObj->AddComponent<Vimo>();
    auto* screen = slotObj->AddComponent<VimoUI>();
    screen->slot = slot;
    screen->vimo = vimo;
    screen->betList = data.bets;
    screen->background = background;
    screen->freeSpinBG = theme.freeSpinTint;
    screen->backgroundSlot = frameImg;
    screen->textWin = txtWin;
    screen->textWinLine = txtWinLine;
    screen->textMoney = money;
    vimo->slot = slot;
    vimo->ui = screen;
    vimo->allowDebt = false;
    vimo->cg = machineGroup;

    auto* betPanel = ui::Picture(machine, "BetPanel", "panel", ui::kBottomLeft, {40, 16}, {880, 136}, true)->gameObject;
    auto plate = [&](const std::string& name, const std::string& caption, float x) {
        auto* pl = ui::Picture(betPanel, name + "Plate", "input_field", ui::kLeft, {x, 0}, {168, 112}, true);
        ui::Label(pl->gameObject, "Caption", caption, ui::kTop, {0, -6}, {160, 30}, 26, ui::kTextSecondary);
        auto* t = ui::Label(pl->gameObject, name, "1", ui::kBottom, {0, 8}, {160, 72}, 60, ui::kGoldLight);
        return t;
    };
    ui::IconButton(betPanel, "BtnBetDown", "icon_minus", ui::kLeft, {16, 0}, [screen] { screen->LowerBet(); });
    screen->textBet = plate("TxtBet", "BET", 136);
    ui::IconButton(betPanel, "BtnBetUp", "icon_plus", ui::kLeft, {312, 0}, [screen] { screen->RaiseBet(); });
    ui::IconButton(betPanel, "BtnLinesDown", "icon_minus", ui::kLeft, {456, 0},
                   [screen] { screen->DisableCurrentLine(); });
    screen->textLines = plate("TxtLines", "LINES", 576);
    ui::IconButton(betPanel, "BtnLinesUp", "icon_plus", ui::kLeft, {752, 0}, [screen] { screen->EnableNextLine(); });

    auto* totalPlate =
        ui::Picture(machine, "TotalBetPlate", "panel_dark", ui::kBottomLeft, {944, 16}, {280, 136}, true);
    ui::Label(totalPlate->gameObject, "Caption", "TOTAL BET", ui::kTop, {0, -10}, {280, 34}, 30, ui::kTextSecondary);
    screen->textRoundCost =
        ui::Label(totalPlate->gameObject, "TxtTotalBet", "1", ui::kBottom, {0, 12}, {280, 80}, 72, ui::kGoldLight);

    auto* spin = ui::TextButton(machine, "BtnSpin", "SPIN", ui::kBottomRight, {-48, 16}, {360, 136},
                                ui::ButtonStyle::Gold, [vimo] { vimo->Play(); });
    screen->buttonPlay = spin;
    auto* autoBtn = ui::TextButton(machine, "BtnAuto", "AUTO", ui::kBottomRight, {-432, 16}, {220, 136},
                                   ui::ButtonStyle::Navy, nullptr);
    Text* autoLabel = autoBtn->gameObject->Find("Label")->GetComponent<Text>();
    autoBtn->onClick.Add([slot, autoLabel] {
        if (slot->currentMode() && slot->currentMode()->forcePlay && slot->currentMode() == &slot->modes.defaultMode) {
            slot->DisactiveAutoPlayGame();
            autoLabel->text = "AUTO";
        } else {
            slot->AutoPlayGame();
            autoLabel->text = "STOP";
        }
    });
    slot->callbacks.onSlotStateChange.Add([slot, autoLabel] {
        const bool on = slot->modes.defaultMode.forcePlay;
        autoLabel->text = on ? "STOP" : "AUTO";
    });
    slot->AutoSpinBtn = autoBtn;

    // Free spins and bonus rounds left, beside the marquee.
    auto* goFree =
        ui::Picture(machine, "FreeSpins", "panel_dark", ui::kTopRight, {-60, -150}, {320, 110}, true)->gameObject;
    ui::Label(goFree, "Caption", "FREE SPINS", ui::kTop, {0, -6}, {300, 36}, 32, ui::kGoldLight);
    screen->textFreeSpin = ui::Label(goFree, "TxtFreeSpins", "0", ui::kBottom, {0, 6}, {300, 64}, 60, ui::kWinGreen);
    screen->goFreeSpin = goFree;
    auto* goBonus =
        ui::Picture(machine, "BonusRounds", "panel_dark", ui::kTopLeft, {60, -150}, {320, 110}, true)->gameObject;
    ui::Label(goBonus, "Caption", "BONUS ROUNDS", ui::kTop, {0, -6}, {300, 36}, 32, ui::kGoldLight);
    screen->textBonus = ui::Label(goBonus, "TxtBonusRounds", "0", ui::kBottom, {0, 6}, {300, 64}, 60, ui::kWinGreen);
    screen->goBonus = goBonus;

    // ---- Effects layer ----------------------------------------------------------------------------------
    auto* effects = ui::Fill(root, "Effects");
    vimo->assets.effectParent = effects;
    auto* prize = Particles(effects, "ParticlePrize", "sparkle", ui::kCenter, {0, 0});
    prize->spread = 180;
    prize->speedMin = 150;
    prize->speedMax = 420;
    prize->gravity = {0, -250};
    prize->startSize = 40;
    prize->endSize = 10;
    prize->worldSpace = true;
    vimo->assets.particlePrize = prize;
    auto* pay = Particles(effects, "ParticlePay", "coin", ui::kBottom, {0, 150});
    pay->direction = 90;
    pay->spread = 35;
    pay->gravity = {0, -900};
    pay->speedMin = 400;
    pay->speedMax = 700;
    vimo->assets.particlePay = pay;
    auto* shower = Particles(effects, "ParticleFreeSpin", "coin", ui::kTop, {0, 20});
    shower->shapeSize = {1800, 10};
    shower->direction = -90;
    shower->spread = 10;
    shower->speedMin = 200;
    shower->speedMax = 380;
    shower->rate = 12;
    shower->startSize = 44;
    shower->endSize = 36;
    shower->lifetimeMin = 3;
    shower->lifetimeMax = 4;
    vimo->assets.particleFreeSpin = shower;
    auto& tw = vimo->assets.tweens;
    tw.tsIntro1 = Banner(effects, "BannerIntro", "banner_win", data.title, 96, {0, 60}, {1100, 300});
    tw.BonusTxt = Banner(effects, "BannerBonus", "banner_bigwin", "BONUS GAME!", 110, {0, 330}, {1100, 300});
    tw.tsWin = Banner(effects, "BannerWin", "banner_bigwin", "", 160, {0, 60}, {1100, 320});
    tw.tsWinSpecial = Banner(effects, "BannerSpecial", "banner_win", "", 120, {0, 60}, {1100, 300});

    // ---- Bonus game -------------------------------------------------------------------------------------
    auto* bonusObj = ui::Fill(root, "BonusGame");
    auto* bonusSlot = bonusObj->AddComponent<CustomSlot>();
    bonusSlot->config.autoActivate = false;
    bonusSlot->config.autoStartRound = false;
    data.bonus.ApplyTo(*bonusSlot);
    ui::Blocker(bonusObj, "Shade");
    auto* bonusFrame = ui::PopupFrame(bonusObj, "BonusFrame", "BONUS GAME", {900, 560});
    ui::Label(bonusFrame, "TxtBonusHelp", "Matching symbols from the left multiply your total bet", ui::kBottom,
              {0, 40}, {840, 44}, 30, ui::kTextSecondary, TextAnchor::MiddleCenter, "text");
    ReelWindow(bonusFrame, "BonusReels", bonusSlot, {0, -10}, p + "_frame");
    for (auto& l : bonusSlot->lines) l.color = ui::kGoldLight;
    bonusSlot->symbolHitEffects.push_back({});
    auto* bonusGame = bonusObj->AddComponent<VimoBonusGame>();
    bonusGame->bonusSlot = bonusSlot;
    bonusGame->vimo = vimo;
    bonusGame->panel = bonusObj;
    vimo->bonusGame = bonusGame;
    bonusGame->Bind();
    bonusSlot->Initialize();
    bonusObj->SetActive(false);

    // ---- Out-of-coins hint: the free-coin video button lights up and the finger points at it -----------
    auto* overlayMoney = ui::Picture(root, "OverlayMoney", "button_gold", ui::kTopRight, {-36, -4}, {136, 112}, true);
    overlayMoney->color = {1, 1, 1, 0.6f};
    overlayMoney->raycastTarget = false;
    overlayMoney->gameObject->SetActive(false);
    vimo->OverlayMoney = overlayMoney->gameObject;

    auto* video = ui::IconButton(bar, "BtnVideo", "icon_video", ui::kRight, {-48, 0},
                                 [settings] { settings->ShowRewardedVideo(); });
    auto* info =
        ui::IconButton(bar, "BtnPayTable", "icon_info", ui::kRight, {-184, 0}, [screen] { screen->TogglePayTable(); });
    auto* btnMenu = ui::IconButton(bar, "BtnMenu", "icon_menu", ui::kLeft, {48, 0}, nullptr);
    auto* finger = ui::Picture(root, "Finger", "finger", ui::kTopRight, {-60, -150}, {104, 126});
    finger->transform()->pivot = {0.5f, 0.5f};
    finger->transform()->localEulerAngles = {0, 0, 180};
    finger->raycastTarget = false;
    finger->gameObject->SetActive(false);
    vimo->Finger = finger->gameObject;

    screen->payTable = PayTable(root, data, screen);

    // ---- Symbol shop: the window drops in with the mascot beside it ----------------------------------------
    if (data.hasShop) {
        auto* shopObj = ui::Fill(root, "Shop");
        auto* dim = shopObj->AddComponent<Image>();
        dim->color = {0, 0, 0, 0.5f};
        auto* shop = shopObj->AddComponent<VimoShop>();
        shop->vimo = vimo;
        shop->background = dim;
        shop->shakeTarget = machine;
        shop->minCheatBalance = data.minCheatBalance;
        shop->talks = data.talks;
        shop->items = data.shopItems;
        auto* shopFrame = ui::PopupFrame(shopObj, "ShopWindow", "SYMBOL SHOP", {1240, 820});
        shopFrame->transform->anchoredPosition = {120, -20};
        shop->window = shopFrame;
        shop->layoutItems = ui::Box(shopFrame, "Items", ui::kTop, {0, -130}, {1100, 620});
        ui::IconButton(shopFrame, "BtnCloseShop", "icon_close", ui::kTopRight, {-24, -24},
                       [shop] { shop->Deactivate(); });
        auto* mascot = ui::Picture(shopObj, "Mascot", data.mascot, ui::kCenter, {-780, -140}, {300, 300});
        mascot->preserveAspect = true;
        shop->mascot = mascot->gameObject;
        shopObj->SetActive(false);
        ui::IconButton(bar, "BtnShop", "icon_shop", ui::kRight, {-320, 0}, [shop] { shop->Activate(); });
    }

    // ---- Menu popup ----------------------------------------------------------------------------------------
    auto* overlay = ui::Blocker(root, "Overlay");
    overlay->gameObject->SetActive(false);
    auto menu = ui::MenuPopup(root, btnMenu, {"BtnQuitGame", "QUIT GAME", 420, [] {
                                  if (auto* e = Engine::Current()) e->Quit(0);
                              }},
                              [settings](Transform* popup) { settings->Move(popup); });
    settings->VideoAdsBtn = video;
    settings->overlay = overlay->gameObject;
    settings->OptionsObj = menu.options;
    settings->ExitGameObj = menu.exitGame;
    settings->target = menu.target;
    settings->SettingBtn = btnMenu->gameObject;
    settings->QuitBtn = menu.exit->gameObject;
    settings->FreeCoins = video->gameObject;
    settings->Begin();
    (void)info;

    // Order matters: the screen binds before the machine activates on its first frame.
    screen->Bind();
    screen->Initialize();
    vimo->Bind();
}

}  // namespace

void BuildSlotMachineScene() { BuildSlotScene({"SlotMachine", "slots1.json", "s1", {0.75f, 0.55f, 1, 1}}); }

void BuildSlotMachine2Scene() { BuildSlotScene({"SlotMachine2", "slots2.json", "s2", {1, 0.8f, 0.45f, 1}}); }

}  // namespace q
