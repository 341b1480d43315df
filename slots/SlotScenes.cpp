// The slot scenes: the reel window in the middle under the themed marquee, line numbers on both sides, the
// win line above the reels, bet and lines bottom left, spin and auto bottom right, the top bar with menu,
// home, balance, pay table and free-coin video; the bonus game, banners and effects over the machine.
#include "slots/SlotScenes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "kit/ActionKeys.h"
#include "kit/BalanceLabel.h"
#include "kit/EscapeKey.h"
#include "kit/LeaveRound.h"
#include "kit/UiKit.h"
#include "services/AdManager.h"
#include "services/Services.h"
#include "slots/CustomSlot.h"
#include "slots/SlotData.h"
#include "slots/SlotEffects.h"
#include "slots/SlotPlayControls.h"
#include "slots/SlotSettingUI.h"
#include "slots/SlotWinShow.h"
#include "slots/Vimo.h"
#include "slots/VimoBonusGame.h"
#include "slots/VimoShop.h"
#include "slots/VimoUI.h"

namespace q {
namespace {

// An aggregate filled by position from the brace lists at the end of the file, so the field order
// matters there. `scene` also becomes part of the key under which free spins are kept; renaming it
// would make the machine look under another key.
struct Theme {
    const char* scene;
    const char* data;
    const char* prefix;        // sprite prefix: s1 or s2
    Color freeSpinTint;        // the room during free spins
    const char* ribbonWin;     // the machine's two ribbons: wins and features
    const char* ribbonBigWin;  // the bigger wins, the rows and the bonus
};

// The cell is the pitch of reels and rows alike: 5 reels by 3 rows give a window of 850 by 510.
// The symbol is 10 units smaller, which leaves a gap between neighbours.
constexpr float kCell = 170, kSymbol = 160;

// `h` is the position on the colour circle, 0 and 1 both being red. At h = 0 the channels come out
// as 1, 0, 0, and the 0.35 floor lifts that to (1, 0.35, 0.35), so that no line colour gets too
// dark to read.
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
    // The size is taken from the machine itself, so its data must have been applied before the
    // window is built; both callers run ApplyTo first.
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
        // A column is as tall as all its rows, hidden ones included, and starts above the window
        // by the hidden top rows. With one hidden row on top it begins 170 units higher, and the
        // mask cuts off what sticks out.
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

// Builds a switched-off template, not a running banner. Its steps are 0.4 s of growing in, 1.1 s
// of rest and 0.35 s of shrinking away, 1.85 s in sum. The resting step sets only its duration, so
// its other values are the defaults of TSTween.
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

// The box only marks where the particles come from, so its 10 by 10 size is no limit for them. It
// takes no taps, or it could swallow those meant for the controls under it.
ParticleSystem* Particles(GameObject* parent, const std::string& name, const std::string& sprite, Vector2 anchor,
                          Vector2 pos) {
    auto* p = ui::Box(parent, name, anchor, pos, {10, 10})->AddComponent<ParticleSystem>();
    p->SetSprite(sprite);
    p->raycastTarget = false;
    return p;
}

// Coins falling from the top edge across the screen: the free-spin rain and the big-win shower.
struct ShowerLook {
    float rate, speedMin, speedMax, size, lifetime;
};
// Coins start on a strip 1800 wide, just above the top edge, and fall within a narrow spread,
// since -90 points down. Each lives between `lifetime` and one second more. At a rate of 12 and a
// lifetime of 3 that makes about 12 x 3.5 = 42 coins alive at once, a figure to watch when raising
// either value.
ParticleSystem* CoinShower(GameObject* parent, const std::string& name, ShowerLook look) {
    auto* p = Particles(parent, name, "coin", ui::kTop, {0, 20});
    p->shapeSize = {1800, 10};
    p->direction = -90;
    p->spread = 12;
    p->rate = look.rate;
    p->speedMin = look.speedMin;
    p->speedMax = look.speedMax;
    p->startSize = look.size;
    p->endSize = look.size * 0.8f;
    p->lifetimeMin = look.lifetime;
    p->lifetimeMax = look.lifetime + 1;
    return p;
}

// The pay table: every symbol with what it pays for 3, 4 and 5 in a row (per coin of bet and line).
GameObject* PayTable(GameObject* root, const SlotData& data, VimoUI* screen) {
    auto* shell = ui::Fill(root, "PayTable");
    ui::Blocker(shell, "Shade");
    auto* frame = ui::PopupFrame(shell, "PayTableFrame", "PAY TABLE", {1500, 960});
    const auto& syms = data.machine.symbols;
    // Rounded up so the left column takes the odd symbol: 9 symbols give 5 per column, and index 5
    // opens the right column at row 0. With no symbols this is 0, but then the loop that divides
    // by it does not run.
    const int perCol = static_cast<int>((syms.size() + 1) / 2);
    for (size_t i = 0; i < syms.size(); ++i) {
        const auto& s = syms[i];
        const int col = static_cast<int>(i) / perCol, row = static_cast<int>(i) % perCol;
        auto* cell =
            ui::Box(frame, "Pay" + s.name, ui::kTopLeft, {60.0f + col * 720.0f, -140.0f - row * 108.0f}, {680, 104});
        ui::Picture(cell, "Icon", s.sprite, ui::kLeft, {0, 0}, {100, 100})->preserveAspect = true;
        std::vector<int32_t> pays;
        ParseNumberList(s.pays, pays);
        std::string text;
        if (s.matchType == MatchType::Wild) text = "WILD: stands for any symbol  ";
        if (s.payType == PayType::Custom) {
            // The first non-zero pay marks the shortest chain that opens the bonus game: pays of
            // 0, 0, 1 stop at index 2 and read "3 or more". The amount itself is not shown.
            size_t first = 0;
            while (first < pays.size() && pays[first] == 0) ++first;
            text = std::to_string(first + 1) + " or more: BONUS GAME";
        } else {
            const std::string unit = s.payType == PayType::FreesSpin ? " spins" : "";
            // Counts down to list the longest chain first. The test comes before the decrement, so
            // the unsigned index does not wrap inside the body. Pays of 0, 0, 5, 20, 100 read "5x
            // 100   4x 20   3x 5", the zero entries being left out.
            for (size_t n = pays.size(); n-- > 0;)
                if (pays[n] > 0) text += std::to_string(n + 1) + "x " + std::to_string(pays[n]) + unit + "   ";
        }
        // Added after the branches because the Custom branch replaces the whole text; a prefix set
        // earlier would be lost there.
        if (s.matchType == MatchType::Scatter) text = "ANYWHERE  " + text;
        auto* t = ui::Label(cell, "Pays", text, ui::kLeft, {120, 0}, {560, 106}, 30, ui::kText, TextAnchor::MiddleLeft,
                            "text_bold");
        t->horizontalOverflow = Text::HorizontalWrap::Wrap;
    }
    ui::Label(frame, "TxtPayNote", "Line wins pay the bet times the amount shown, from the leftmost reel", ui::kBottom,
              {0, 120}, {1300, 40}, 28, ui::kTextSecondary, TextAnchor::MiddleCenter, "text");
    // The machine's return as its exact calculation gives it (the same at every bet and line count).
    if (data.figures.present) {
        char rtp[160];
        const auto& f = data.figures;
        // Return and shares are stored as fractions, so 0.953 prints as 95.3, while the two
        // frequencies are rounded to whole spins. The size argument makes an overlong text end
        // early instead of running past the buffer.
        std::snprintf(rtp, sizeof rtp,
                      "RETURN TO PLAYER %.1f %% (FEATURES %.1f %%)   FREE SPINS 1 IN %.0f   BONUS GAME 1 IN %.0f",
                      f.rtp * 100, (f.freeSpinShare + f.bonusShare) * 100, f.freeSpinsEvery, f.bonusEvery);
        // Two lines' room: on a phone the legible size wraps it.
        auto* t = ui::Label(frame, "TxtReturn", rtp, ui::kBottom, {0, 14}, {1360, 106}, 30, ui::kGoldLight,
                            TextAnchor::MiddleCenter, "text_bold");
        t->bestFit = true;
        t->bestFitMinSize = 20;
        t->bestFitMaxSize = 30;
    }
    ui::IconButton(frame, "BtnClosePayTable", "icon_close", ui::kTopRight, {-24, -24},
                   [screen] { screen->TogglePayTable(); });
    shell->SetActive(false);
    return shell;
}

// Everything the section builders share while one slot scene is put together.
struct Scene {
    // A reference to the caller's Theme, good only while the scene is being built. The Scene is a
    // local of BuildSlotScene too, so button handlers must not capture it: they copy out the one
    // pointer they need, as the builders below do.
    const Theme& theme;
    SlotData data;
    std::string prefix;
    GameObject* root = nullptr;
    Image* background = nullptr;
    GameObject* bar = nullptr;
    Text* money = nullptr;
    SlotSettingUI* settings = nullptr;
    GameObject* machine = nullptr;
    CanvasGroup* machineGroup = nullptr;
    GameObject* slotObj = nullptr;
    CustomSlot* slot = nullptr;
    Image* frame = nullptr;
    // The centre of the reel window, measured from the middle of the screen. The line plates and
    // the skip area are placed from it as well, so a change here moves them along with the reels.
    Vector2 windowPos{0, -96};
    Text* txtWin = nullptr;
    Text* txtWinLine = nullptr;
    Vimo* vimo = nullptr;
    VimoUI* screen = nullptr;
    GameObject* shop = nullptr;  // the symbol shop, shown over the machine
    SlotPlayControls* controls = nullptr;
    GameObject* effects = nullptr;
    CustomSlot* bonusSlot = nullptr;
};

// The reel machine with its marquee, win line and reel window.
void BuildMachine(Scene& sc) {
    sc.machine = ui::Fill(sc.root, "Machine");
    sc.machineGroup = sc.machine->AddComponent<CanvasGroup>();
    sc.slotObj = GameObject::Create("Slot", sc.machine);
    sc.slotObj->transform->Stretch();
    sc.slot = sc.slotObj->AddComponent<CustomSlot>();
    // The scene name keeps the machines apart: the first one stores under
    // SLOT_FREE_SPINS_SlotMachine, so free spins left there do not turn up on the other machine.
    sc.slot->resumeKey = std::string("SLOT_FREE_SPINS_") + sc.theme.scene;
    // Must come before ReelWindow and BuildLineMarkers, which size and place everything by the
    // reels, rows and lines of the machine.
    sc.data.machine.ApplyTo(*sc.slot);
    sc.slot->effects.symbolHitEffects.push_back({});
    SymbolHitEffect big;
    big.ifChainsAtLeast = 5;
    big.scale = {1.4f, 1.4f, 1};
    big.rotation = 360;
    big.duration = 2.0f;
    sc.slot->effects.symbolHitEffects.push_back(big);

    ui::Picture(sc.machine, "Marquee", sc.prefix + "_marquee", ui::kTop, {0, -124}, {900, 150})->preserveAspect = true;
    auto* winLine = ui::Box(sc.machine, "WinLine", ui::kTop, {0, -278}, {1000, 64});
    sc.txtWin = ui::Label(winLine, "TxtWin", "GOOD LUCK!", ui::kLeft, {0, 0}, {460, 64}, 56, ui::kGoldLight,
                          TextAnchor::MiddleLeft);
    sc.txtWin->effect = Text::Effect::Outline;
    sc.txtWinLine = ui::Label(winLine, "TxtWinLine", "", ui::kRight, {0, 0}, {600, 64}, 32, ui::kText,
                              TextAnchor::MiddleRight, "text_bold");
    sc.txtWinLine->effect = Text::Effect::Shadow;
    sc.txtWinLine->bestFit = true;
    sc.txtWinLine->bestFitMinSize = 20;
    sc.txtWinLine->bestFitMaxSize = 32;

    ReelWindow(sc.machine, "ReelWindow", sc.slot, sc.windowPos, sc.prefix + "_frame");
    // ReelWindow returns the window and not its frame, so the frame is looked up by the name built
    // there, the window's name plus "Frame". Both spellings have to change together, or the lookup
    // finds nothing to take the Image from.
    sc.frame = sc.machine->Find("ReelWindowFrame")->GetComponent<Image>();
}

// Line numbers on both sides at the rows where each line starts and ends: round plates that keep their
// shape, in two columns where a row starts many lines.
void BuildLineMarkers(Scene& sc) {
    CustomSlot* slot = sc.slot;
    const float w = kCell * static_cast<float>(slot->reels.size());
    const float h = kCell * static_cast<float>(slot->config.rows);
    const int lineCount = static_cast<int>(slot->lines.size());
    constexpr float kPlate = 46;
    // Gives the row where a line meets the first reel (side 0) or the last (side 1). The clamp
    // keeps a path that leaves the window from indexing outside the per-row counters; it needs at
    // least one row and one reel.
    auto rowOf = [&](const Line& l, int side) {
        std::vector<int32_t> steps;
        ParseNumberList(l._path, steps);
        auto path = BuildLinePath(l.row, steps, l.pathLoopMode, static_cast<int>(slot->reels.size()), 0);
        return std::clamp(side == 0 ? path.front() : path.back(), 0, slot->config.rows - 1);
    };
    for (int side = 0; side < 2; ++side) {
        // Two passes per side: the first counts how many lines share each row, because the number
        // of columns and the vertical centring depend on the total. `seen` then hands out the
        // places within the row in line order.
        std::vector<int> perRow(static_cast<size_t>(slot->config.rows), 0), seen(perRow.size(), 0);
        for (auto& l : slot->lines) ++perRow[static_cast<size_t>(rowOf(l, side))];
        for (int i = 0; i < lineCount; ++i) {
            Line& l = slot->lines[static_cast<size_t>(i)];
            // Dividing by the count plus one keeps the last hue short of 1, which would be the red
            // of the first line again. With 20 lines the hues run from 0 to 19/21. The second side
            // assigns the same colour once more, which changes nothing.
            l.color = Hue(static_cast<float>(i) / static_cast<float>(lineCount + 1));
            const int r = rowOf(l, side);
            const int n = perRow[static_cast<size_t>(r)], k = seen[static_cast<size_t>(r)]++;
            // Up to three plates stay in one column. Five give two columns of (5 + 1) / 2 = 3, so
            // the fourth (k = 3) becomes column 1, place 0.
            const int cols = n > 3 ? 2 : 1, perCol = (n + cols - 1) / cols;
            const int col = k / perCol, inCol = k % perCol;
            // Plates sit 58 apart unless the row is too full: three in a column get 160 / 3, about
            // 53, which still clears their 46 height and stays within the row.
            const float step = std::min(58.0f, (kCell - 10) / static_cast<float>(perCol));
            // From the window's top edge down to the middle of row r, then up or down around that
            // middle. With 3 rows the top is at -96 + 255 = 159 and row 0 is centred at 74; of
            // three plates the second lands exactly there.
            const float y = sc.windowPos.y + h * 0.5f - kCell * (static_cast<float>(r) + 0.5f) +
                            (static_cast<float>(perCol - 1) * 0.5f - static_cast<float>(inCol)) * step;
            // A second column further out, so the first lines sit next to the reels.
            const float x = (side == 0 ? -1.0f : 1.0f) * (w * 0.5f + 76 + static_cast<float>(col) * (kPlate + 6));
            auto* plate = ui::Box(sc.machine, "Line" + std::to_string(i + 1) + (side == 0 ? "L" : "R"), ui::kCenter,
                                  {x, y}, {kPlate, kPlate});
            plate->transform->pivot = {0.5f, 0.5f};
            auto* img = plate->AddComponent<Image>();
            img->SetSprite("countdown_pill");
            img->type = Image::Type::Sliced;
            img->raycastTarget = false;
            auto* num =
                ui::Label(plate, "Num", std::to_string(i + 1), ui::kCenter, {0, 0}, {kPlate, kPlate}, 28, l.color);
            num->effect = Text::Effect::Outline;
            num->raycastTarget = false;
            auto* g = plate->AddComponent<CanvasGroup>();
            g->blocksRaycasts = false;
            // Plate and group are added as a pair, so the same index in both lists means the same
            // plate: the left one at 0 and the right one at 1 when the lists start empty.
            l.icons.push_back(plate);
            l.groups.push_back(g);
        }
    }
}

// The machine's controller and screen.
void BuildScreen(Scene& sc) {
    // Controller and screen live on the same object as the machine and point at each other. This
    // step reads the labels, frame and canvas group that BuildMachine left in the Scene, so it
    // cannot run before it.
    sc.vimo = sc.slotObj->AddComponent<Vimo>();
    sc.screen = sc.slotObj->AddComponent<VimoUI>();
    VimoUI* screen = sc.screen;
    screen->slot = sc.slot;
    screen->vimo = sc.vimo;
    screen->betList = sc.data.bets;
    screen->background = sc.background;
    screen->freeSpinBG = sc.theme.freeSpinTint;
    screen->backgroundSlot = sc.frame;
    screen->textWin = sc.txtWin;
    screen->textWinLine = sc.txtWinLine;
    screen->textMoney = sc.money;
    sc.vimo->slot = sc.slot;
    sc.vimo->ui = screen;
    sc.vimo->allowDebt = false;
    sc.vimo->cg = sc.machineGroup;
    // A tap over the reels during a presentation skips it (the area is only there while one runs).
    const float w = kCell * static_cast<float>(sc.slot->reels.size()) + 80;
    // The area is 80 wider and 160 taller than the window and sits 40 higher. It therefore reaches
    // 120 above the reels, to take in the win line, but only 40 below them.
    const float h = kCell * static_cast<float>(sc.slot->config.rows) + 160;
    auto* skip = ui::Box(sc.machine, "SkipArea", ui::kCenter, {sc.windowPos.x, sc.windowPos.y + 40}, {w, h});
    auto* hit = skip->AddComponent<Image>();
    // Fully transparent yet still an Image, because the button needs a graphic to catch the taps.
    hit->color = {0, 0, 0, 0};
    auto* btn = skip->AddComponent<Button>();
    CustomSlot* slot = sc.slot;
    btn->onClick.Add([slot] { slot->SkipPresentation(); });
    // Handed over so the screen can switch the area. Left on all the time it would catch every tap
    // over the reels.
    screen->skipArea = skip;
}

// Bet and lines bottom left, the total bet, auto play with its counts, spin bottom right, turbo in the bar.
void BuildControls(Scene& sc) {
    VimoUI* screen = sc.screen;
    auto* betPanel =
        ui::Picture(sc.machine, "BetPanel", "panel", ui::kBottomLeft, {40, 16}, {880, 136}, true)->gameObject;
    // Builds a captioned plate but returns the label of the value, so the result can go straight
    // into the screen's field. The "1" is only the text it starts with.
    auto plate = [&](const std::string& name, const std::string& caption, float x) {
        auto* pl = ui::Picture(betPanel, name + "Plate", "input_field", ui::kLeft, {x, 0}, {168, 112}, true);
        ui::Label(pl->gameObject, "Caption", caption, ui::kTop, {0, -2}, {160, 38}, 26, ui::kTextSecondary);
        return ui::Label(pl->gameObject, name, "1", ui::kBottom, {0, 8}, {160, 72}, 60, ui::kGoldLight);
    };
    ui::IconButton(betPanel, "BtnBetDown", "icon_minus", ui::kLeft, {16, 0}, [screen] { screen->LowerBet(); });
    screen->textBet = plate("TxtBet", "BET", 136);
    ui::IconButton(betPanel, "BtnBetUp", "icon_plus", ui::kLeft, {312, 0}, [screen] { screen->RaiseBet(); });
    // The lines group repeats the bet group 440 units further right: 16, 136 and 312 become 456,
    // 576 and 752. Move the three parts together to keep both groups alike.
    ui::IconButton(betPanel, "BtnLinesDown", "icon_minus", ui::kLeft, {456, 0},
                   [screen] { screen->DisableCurrentLine(); });
    screen->textLines = plate("TxtLines", "LINES", 576);
    ui::IconButton(betPanel, "BtnLinesUp", "icon_plus", ui::kLeft, {752, 0}, [screen] { screen->EnableNextLine(); });

    auto* totalPlate =
        ui::Picture(sc.machine, "TotalBetPlate", "panel_dark", ui::kBottomLeft, {944, 16}, {280, 136}, true);
    ui::Label(totalPlate->gameObject, "Caption", "TOTAL BET", ui::kTop, {0, -8}, {280, 38}, 30, ui::kTextSecondary);
    screen->textRoundCost =
        ui::Label(totalPlate->gameObject, "TxtTotalBet", "1", ui::kBottom, {0, 12}, {280, 80}, 72, ui::kGoldLight);

    // Only partly wired here: the bonus machine is added by BuildBonusGame later. Its Bind
    // therefore waits until the end of BuildSlotScene.
    sc.controls = sc.slotObj->AddComponent<SlotPlayControls>();
    SlotPlayControls* controls = sc.controls;
    controls->slot = sc.slot;
    Vimo* vimo = sc.vimo;
    auto* spin = ui::TextButton(sc.machine, "BtnSpin", "SPIN", ui::kBottomRight, {-48, 16}, {360, 136},
                                ui::ButtonStyle::Gold, [vimo, controls] {
                                    // Closed first, so that a spin started by hand does not run
                                    // with the open counts lying over the machine.
                                    controls->CloseChooser();
                                    vimo->Play();
                                });
    screen->buttonPlay = spin;
    // The caption is reached through the button's child named "Label". The screen keeps it apart
    // from the button because the same button reads SPIN or STOP.
    screen->playLabel = spin->gameObject->Find("Label")->GetComponent<Text>();
    auto* autoBtn = ui::TextButton(sc.machine, "BtnAuto", "AUTO", ui::kBottomRight, {-432, 16}, {220, 136},
                                   ui::ButtonStyle::Navy, [controls] { controls->PressAuto(); });
    controls->autoLabel = autoBtn->gameObject->Find("Label")->GetComponent<Text>();
    controls->autoLabel->bestFit = true;
    controls->autoLabel->bestFitMinSize = 30;
    controls->autoLabel->bestFitMaxSize = 60;
    sc.slot->AutoSpinBtn = autoBtn;

    // The auto-play counts, opened above the AUTO button.
    auto* chooser =
        ui::Picture(sc.machine, "AutoChooser", "panel", ui::kBottomRight, {-300, 168}, {620, 480}, true)->gameObject;
    Rect(chooser, "Back", ui::kCenter, {0, 0}, {596, 456}, Color::Hex("#0B1530"));
    ui::Label(chooser, "Caption", "AUTO PLAY", ui::kTop, {0, -14}, {560, 44}, 38, ui::kGoldLight);
    // The number is passed to Choose unchanged, where 0 stands for playing until stopped. The loop
    // below has a fixed bound of 4, so a new entry needs that bound and the placing formula
    // changed too.
    const std::pair<const char*, int32_t> counts[] = {{"10", 10}, {"25", 25}, {"50", 50}, {"UNTIL STOP", 0}};
    for (size_t i = 0; i < 4; ++i) {
        const auto [label, n] = counts[i];
        // Rows a thumb apart, so a count is not pressed for its neighbour.
        const float x = i % 2 == 0 ? -140.0f : 140.0f, y = i < 2 ? 100.0f : -32.0f;
        // `n = n` makes a real copy for the handler, since C++17 does not let a lambda capture a
        // structured binding by its name. The zero count would make a poor object name, hence
        // "UntilStop".
        ui::TextButton(chooser, std::string("BtnAuto") + (n ? std::to_string(n) : "UntilStop"), label, ui::kCenter,
                       {x, y}, {260, 90}, ui::ButtonStyle::Gold, [controls, n = n] { controls->Choose(n); });
    }
    // Starts without a caption, because the text depends on a setting that can change; the
    // controls get the label to write it.
    auto* stopOn = ui::TextButton(chooser, "BtnAutoStopOnFeature", "", ui::kBottom, {0, 31}, {560, 90},
                                  ui::ButtonStyle::Navy, [controls] { controls->ToggleStopOnFeature(); });
    controls->stopOnFeatureLabel = stopOn->gameObject->Find("Label")->GetComponent<Text>();
    controls->stopOnFeatureLabel->bestFit = true;
    controls->stopOnFeatureLabel->bestFitMinSize = 18;
    controls->stopOnFeatureLabel->bestFitMaxSize = 30;
    controls->chooser = chooser;

    // Sits in the top bar, outside the machine object, so the canvas group that the controller
    // holds for the machine has no hold on it.
    auto* turbo = ui::TextButton(sc.bar, "BtnTurbo", "TURBO OFF", ui::kLeft, {320, 0}, {240, 84}, ui::ButtonStyle::Navy,
                                 [controls] { controls->ToggleTurbo(); });
    controls->turboButton = turbo;
    controls->turboLabel = turbo->gameObject->Find("Label")->GetComponent<Text>();
    controls->turboLabel->bestFit = true;
    controls->turboLabel->bestFitMinSize = 20;
    controls->turboLabel->bestFitMaxSize = 40;
}

// Free spins and bonus rounds left, beside the marquee.
void BuildFeatureCounters(Scene& sc) {
    // The screen gets both the number and the plate around it, so it can rewrite the one and show
    // or hide the other as a whole.
    auto* goFree =
        ui::Picture(sc.machine, "FreeSpins", "panel_dark", ui::kTopRight, {-60, -150}, {320, 110}, true)->gameObject;
    ui::Label(goFree, "Caption", "FREE SPINS", ui::kTop, {0, -6}, {300, 36}, 32, ui::kGoldLight);
    sc.screen->textFreeSpin = ui::Label(goFree, "TxtFreeSpins", "0", ui::kBottom, {0, 6}, {300, 64}, 60, ui::kWinGreen);
    sc.screen->goFreeSpin = goFree;
    auto* goBonus =
        ui::Picture(sc.machine, "BonusRounds", "panel_dark", ui::kTopLeft, {60, -150}, {320, 110}, true)->gameObject;
    ui::Label(goBonus, "Caption", "BONUS ROUNDS", ui::kTop, {0, -6}, {300, 36}, 32, ui::kGoldLight);
    sc.screen->textBonus = ui::Label(goBonus, "TxtBonusRounds", "0", ui::kBottom, {0, 6}, {300, 64}, 60, ui::kWinGreen);
    sc.screen->goBonus = goBonus;
}

// Particles and banners over the machine. Banners play over the marquee, clear of the reels and the win line.
void BuildEffects(Scene& sc) {
    // Hangs on the root and not on the machine, so fading or blocking the machine's canvas group
    // leaves particles and banners alone.
    sc.effects = ui::Fill(sc.root, "Effects");
    Vimo* vimo = sc.vimo;
    vimo->assets.effectParent = sc.effects;
    // The same sparkles as the card tables' wins, thrown up at each winning symbol.
    auto* prize = ui::WinSparkles(sc.effects, ui::kCenter, {0, 0}, {0, 0});
    // One emitter serves all winning symbols. In world space the sparkles already thrown stay
    // where they are when the emitter moves on to the next symbol; otherwise they would jump along
    // with it.
    prize->worldSpace = true;
    vimo->assets.particlePrize = prize;
    auto* pay = Particles(sc.effects, "ParticlePay", "coin", ui::kBottom, {0, 150});
    // A fountain: coins leave upwards at 400 to 700 and are pulled back by 900. Shot straight up,
    // they rise by speed squared over twice the pull, so between about 89 and 272 units.
    pay->direction = 90;
    pay->spread = 35;
    pay->gravity = {0, -900};
    pay->speedMin = 400;
    pay->speedMax = 700;
    vimo->assets.particlePay = pay;
    vimo->assets.particleFreeSpin = CoinShower(sc.effects, "ParticleFreeSpin", {12, 200, 380, 44, 3});
    // A reference, so the assignments below land in the controller's own assets and not in a copy.
    auto& tw = vimo->assets.tweens;
    const Vector2 overMarquee{0, 343}, size{860, 250};
    const char* win = sc.theme.ribbonWin;
    const char* bigWin = sc.theme.ribbonBigWin;
    tw.tsIntro1 = Banner(sc.effects, "BannerIntro", win, sc.data.title, 80, overMarquee, size);
    tw.BonusTxt = Banner(sc.effects, "BannerBonus", bigWin, "BONUS GAME!", 90, overMarquee, size);
    tw.tsWin = Banner(sc.effects, "BannerWin", bigWin, "", 160, overMarquee, size);
    tw.tsWinSpecial = Banner(sc.effects, "BannerSpecial", win, "", 120, overMarquee, size);
}

// BIG WIN / MEGA WIN and the free-spin opening and summary, over everything but the top bar.
void BuildWinShow(Scene& sc) {
    // Takes the controls and the machine from the Scene, so BuildControls has to come first. All
    // labels and panels are filled in before Bind at the end of this function.
    auto* show = sc.slotObj->AddComponent<SlotWinShow>();
    show->slot = sc.slot;
    show->controls = sc.controls;
    CustomSlot* slot = sc.slot;
    // Makes the whole panel one button whose image doubles as the dimmed background, so a tap
    // anywhere on it moves the presentation on. The handler keeps its own copy of the slot
    // pointer, since this local is gone by then.
    auto skipOnTap = [slot](GameObject* panel) {
        auto* img = panel->AddComponent<Image>();
        img->color = {0, 0, 0, 0.55f};
        img->coversScreen = true;  // the panel grows in: its dim does not
        panel->AddComponent<Button>()->onClick.Add([slot] { slot->SkipPresentation(); });
    };

    // The title on the ribbon's band, the amount counting up under the ribbon, each within its own box.
    auto fitted = [](Text* t, int minSize) {
        // The font size passed to the label becomes the upper limit, and `minSize` the lower. A
        // short amount shows at full size and a long one shrinks into its box. The label is
        // returned so the call can wrap its creation.
        t->effect = Text::Effect::Outline;
        t->bestFit = true;
        t->bestFitMaxSize = t->fontSize;
        t->bestFitMinSize = minSize;
        return t;
    };
    auto* big = ui::Fill(sc.root, "BigWin");
    skipOnTap(big);
    const Vector2 bigArt{1300, 376}, bigAt{0, 150};
    auto* art = ui::Picture(big, "Art", sc.theme.ribbonBigWin, ui::kCenter, bigAt, bigArt);
    art->preserveAspect = true;
    art->raycastTarget = false;
    // The box for the title is derived from the size of the art and then shifted by the place of
    // the art, so resizing or moving the ribbon takes the lettering along.
    const ui::RibbonSpot bigBand = ui::RibbonLettering(bigArt);
    show->bigWinTitle = fitted(ui::Label(big, "TxtBigWinTitle", "BIG WIN", ui::kCenter, bigAt + bigBand.pos,
                                         bigBand.size, 150, ui::kGoldLight),
                               60);
    show->bigWinAmount =
        fitted(ui::Label(big, "TxtBigWinAmount", "0", ui::kCenter, {0, -80}, {1200, 170}, 170, ui::kWinGreen), 80);
    ui::Label(big, "TxtTapToSkip", "TAP TO CONTINUE", ui::kCenter, {0, -300}, {800, 50}, 36, ui::kTextSecondary);
    show->coinShower = CoinShower(big, "CoinShower", {45, 350, 650, 56, 2});
    show->bigWin = big;

    auto* feature = ui::Fill(sc.root, "FeaturePanel");
    skipOnTap(feature);
    // Nearly the same proportion as the big-win ribbon (1200 / 347 and 1300 / 376 are both about
    // 3.46), so the lettering box is worked out in the same way for both.
    const Vector2 featureArt{1200, 347}, featureAt{0, 100};
    auto* plaque = ui::Picture(feature, "Art", sc.theme.ribbonWin, ui::kCenter, featureAt, featureArt);
    plaque->preserveAspect = true;
    plaque->raycastTarget = false;
    const ui::RibbonSpot featureBand = ui::RibbonLettering(featureArt);
    show->featureTitle = fitted(ui::Label(feature, "TxtFeatureTitle", "", ui::kCenter, featureAt + featureBand.pos,
                                          featureBand.size, 110, ui::kGoldLight),
                                50);
    show->featureAmount =
        fitted(ui::Label(feature, "TxtFeatureAmount", "", ui::kCenter, {0, -100}, {1100, 120}, 96, ui::kWinGreen), 50);
    show->featurePanel = feature;
    show->Bind();
}

// The bonus game: its own reels in a panel that shows what they picked and what it pays.
void BuildBonusGame(Scene& sc) {
    auto* bonusObj = ui::Fill(sc.root, "BonusGame");
    auto* bonusSlot = bonusObj->AddComponent<CustomSlot>();
    // This machine must not start by itself with the scene. Both switches are turned off before
    // Initialize, and the rounds are left to VimoBonusGame.
    bonusSlot->config.autoActivate = false;
    bonusSlot->config.autoStartRound = false;
    sc.data.bonus.ApplyTo(*bonusSlot);
    ui::Blocker(bonusObj, "Shade");
    auto* bonusFrame = ui::PopupFrame(bonusObj, "BonusFrame", "BONUS GAME", {1000, 640});
    ui::Label(bonusFrame, "TxtBonusHelp", "Matching symbols from the left multiply your total bet", ui::kBottom,
              {0, 12}, {940, 92}, 30, ui::kTextSecondary, TextAnchor::MiddleCenter, "text");
    ReelWindow(bonusFrame, "BonusReels", bonusSlot, {0, 20}, sc.prefix + "_frame");
    auto* txt = ui::Label(bonusFrame, "TxtBonusWin", "", ui::kBottom, {0, 96}, {920, 64}, 44, ui::kWinGreen);
    txt->effect = Text::Effect::Outline;
    txt->bestFit = true;
    txt->bestFitMinSize = 24;
    txt->bestFitMaxSize = 44;
    // The bonus lines have no numbered plates to be matched with, so one gold does for all, in
    // place of the spread of hues on the main machine.
    for (auto& l : bonusSlot->lines) l.color = ui::kGoldLight;
    bonusSlot->effects.symbolHitEffects.push_back({});
    auto* bonusGame = bonusObj->AddComponent<VimoBonusGame>();
    bonusGame->bonusSlot = bonusSlot;
    bonusGame->vimo = sc.vimo;
    bonusGame->panel = bonusObj;
    bonusGame->textWin = txt;
    sc.vimo->bonusGame = bonusGame;
    bonusGame->Bind();
    // Called by hand while the object is still active, after the game is bound. Only then is the
    // panel switched off to wait for a bonus.
    bonusSlot->Initialize();
    bonusObj->SetActive(false);
    sc.bonusSlot = bonusSlot;
    // Lets the turbo switch reach these reels as well. It needs the controls to exist, so this
    // builder runs after BuildControls.
    sc.controls->bonusSlot = bonusSlot;
}

// The out-of-coins hint (the free-coin video button lights up and the finger points at it) and the bar's
// video and pay-table buttons.
void BuildHintAndBarButtons(Scene& sc) {
    auto* overlayMoney =
        ui::Picture(sc.root, "OverlayMoney", "button_gold", ui::kTopRight, {-36, -4}, {136, 112}, true);
    overlayMoney->color = {1, 1, 1, 0.6f};
    // The highlight lies over the video button, so it must let taps through; otherwise the hint
    // would block the very button it points out.
    overlayMoney->raycastTarget = false;
    overlayMoney->gameObject->SetActive(false);
    sc.vimo->OverlayMoney = overlayMoney->gameObject;
    SlotSettingUI* settings = sc.settings;
    VimoUI* screen = sc.screen;
    auto* video = ui::IconButton(sc.bar, "BtnVideo", "icon_video", ui::kRight, {-48, 0},
                                 [settings] { settings->ShowRewardedVideo(); });
    // The same button goes into two fields, once as the Button and once as its object. Both have
    // to be set if the button is ever replaced.
    settings->VideoAdsBtn = video;
    settings->FreeCoins = video->gameObject;
    ui::IconButton(sc.bar, "BtnPayTable", "icon_info", ui::kRight, {-184, 0}, [screen] { screen->TogglePayTable(); });
    auto* finger = ui::Picture(sc.root, "Finger", "finger", ui::kTopRight, {-60, -150}, {104, 126});
    // With the pivot in the middle, the half turn leaves the picture in its place; around another
    // point it would swing away from the button.
    finger->transform()->pivot = {0.5f, 0.5f};
    finger->transform()->localEulerAngles = {0, 0, 180};
    finger->raycastTarget = false;
    finger->gameObject->SetActive(false);
    sc.vimo->Finger = finger->gameObject;
}

// The symbol shop: the window drops in with the mascot beside it.
void BuildShop(Scene& sc) {
    // A machine without a shop gets neither the window nor the bar button, which is added at the
    // end of this function. `sc.shop` then stays null, also in the list that BuildLeaveRound hands
    // to the key handler.
    if (!sc.data.hasShop) return;
    auto* shopObj = ui::Fill(sc.root, "Shop");
    sc.shop = shopObj;
    auto* dim = shopObj->AddComponent<Image>();
    dim->color = {0, 0, 0, 0.5f};
    dim->coversScreen = true;
    auto* shop = shopObj->AddComponent<VimoShop>();
    shop->vimo = sc.vimo;
    shop->background = dim;
    shop->shakeTarget = sc.machine;
    shop->minCheatBalance = sc.data.minCheatBalance;
    shop->talks = sc.data.talks;
    shop->items = sc.data.shopItems;
    auto* shopFrame = ui::PopupFrame(shopObj, "ShopWindow", "SYMBOL SHOP", {1240, 820});
    // Moved to the right of the centre to leave more room on the left, where the mascot stands.
    shopFrame->transform->anchoredPosition = {120, -20};
    shop->window = shopFrame;
    shop->layoutItems = ui::Box(shopFrame, "Items", ui::kTop, {0, -150}, {1100, 620});
    ui::IconButton(shopFrame, "BtnCloseShop", "icon_close", ui::kTopRight, {-24, -24}, [shop] { shop->Deactivate(); });
    // Asked before coins are spent: what the item is and what it does.
    auto* confirm = ui::Fill(shopFrame, "ShopConfirm");
    // The question is a child of the shop window, so it moves and disappears with it. The blocker
    // keeps the items behind from being pressed while the question is open.
    ui::Blocker(confirm, "Shade");
    auto* confirmFrame = ui::PopupFrame(confirm, "ShopConfirmFrame", "BUY THIS?", {1000, 520});
    shop->confirmText = ui::Label(confirmFrame, "TxtShopConfirm", "", ui::kCenter, {0, 30}, {880, 220}, 38, ui::kText,
                                  TextAnchor::MiddleCenter, "text");
    shop->confirmText->horizontalOverflow = Text::HorizontalWrap::Wrap;
    ui::TextButton(confirmFrame, "BtnConfirmBuy", "BUY", ui::kBottom, {-200, 48}, {340, 116}, ui::ButtonStyle::Gold,
                   [shop] { shop->ConfirmPurchase(); });
    ui::TextButton(confirmFrame, "BtnCloseConfirm", "CANCEL", ui::kBottom, {200, 48}, {340, 116}, ui::ButtonStyle::Navy,
                   [shop] { shop->CancelPurchase(); });
    confirm->SetActive(false);
    shop->confirm = confirm;
    auto* mascot = ui::Picture(shopObj, "Mascot", sc.data.mascot, ui::kCenter, {-780, -140}, {300, 300});
    mascot->preserveAspect = true;
    shop->mascot = mascot->gameObject;
    shopObj->SetActive(false);
    // Third from the right in the bar, in the same steps of 136 as the others: -48, -184, -320.
    ui::IconButton(sc.bar, "BtnShop", "icon_shop", ui::kRight, {-320, 0}, [shop] { shop->Activate(); });
}

// The menu popup: music and sound, and the way back to the lobby (as at the card tables).
void BuildMenu(Scene& sc) {
    SlotSettingUI* settings = sc.settings;
    // Made without a handler of its own, because the button is passed on to MenuPopup. It is also
    // the fallback of the escape key, so key and button lead to the same menu.
    auto* btnMenu = ui::IconButton(sc.bar, "BtnMenu", "icon_menu", ui::kLeft, {48, 0}, nullptr);
    sc.root->AddComponent<EscapeKey>()->fallback = btnMenu;
    auto menu = ui::MenuPopup(btnMenu, {"BtnLobby", "BACK TO LOBBY", 460, [settings] { settings->Leave(true); }},
                              [settings](Transform* popup) { settings->Move(popup); });
    // The parts of the popup are shared out here for the settings to work with. `overlay` is read
    // again by BuildLeaveRound, which is why the menu is built before it.
    settings->overlay = menu.overlay;
    settings->OptionsObj = menu.options;
    settings->ExitGameObj = menu.exitGame;
    settings->target = menu.target;
    settings->SettingBtn = btnMenu->gameObject;
    settings->QuitBtn = menu.exit->gameObject;
}

// Leaving mid-spin: the machine settles the spin itself as it goes; the player is told first how.
void BuildLeaveRound(Scene& sc) {
    auto* leave = LeaveRound::Build(sc.root, "LEAVE THIS SPIN?",
                                    "A spin still turning gives its bet back; a spin that has stopped pays its "
                                    "win. Free spins not played wait for your return.");
    CustomSlot* slot = sc.vimo ? sc.vimo->slot : nullptr;
    // Asked anew each time, so the answer follows the machine: every state but Idle and NotStarted
    // counts as under way, presentations of a win included. The handler holds the slot pointer and
    // not the Scene.
    leave->underWay = [slot] {
        return slot && slot->state() != SlotState::Idle && slot->state() != SlotState::NotStarted;
    };
    sc.settings->leaveRound = leave;
    // Space or Return: SPIN (STOP while the reels turn).
    auto* keys = sc.root->AddComponent<ActionKeys>();
    // Button, overlay, popup and shop are read here once and by value, so the builders that create
    // them must already have run.
    keys->main = {sc.screen->buttonPlay};
    keys->covers = {sc.settings->overlay, leave->popup, sc.shop};
}

// Puts a whole scene together from a theme: services and data first, then the top bar, then the
// sections in order of need, and the binding last. If the data cannot be loaded, only the bar and
// a closed sign appear, so the player can still go home.
void BuildSlotScene(const Theme& theme) {
    CreateSceneServices();
    // Captures nothing and touches only a static flag, so the hook stays valid after this scene is
    // gone.
    AdManager::hooks.clearSlotHint = [] { Vimo::checktut = false; };

    Scene sc{theme, {}, theme.prefix};
    sc.root = ui::Canvas(std::string(theme.scene) + "Canvas");
    sc.background = ui::Backdrop(sc.root, "bg_slots");
    std::string error;
    // The result is only remembered here. The bar with the home button is built either way, and
    // the check follows after it.
    const bool ok = SlotData::Load(Assets::Root() + "/data/" + theme.data, sc.data, error);

    sc.bar = ui::TopBar(sc.root);
    sc.settings = sc.root->AddComponent<SlotSettingUI>();
    SlotSettingUI* settings = sc.settings;
    ui::IconButton(sc.bar, "BtnHome", "icon_home", ui::kLeft, {184, 0}, [settings] { settings->Leave(false); });
    sc.money = ui::BalancePlate(sc.bar, ui::kTop, {0, -12}, "TxtMoney");
    if (!ok) {
        Debug::LogError(error);
        // No screen is built on this path to look after the balance, so a separate component is
        // given the label.
        sc.root->AddComponent<BalanceLabel>()->label = sc.money;
        ui::ClosedPlaque(sc.root, "MACHINE CLOSED", error);
        return;
    }

    // Each step reads what earlier ones left in the Scene: the markers need the machine's lines,
    // the controls need controller and screen, and the bonus game needs the controls. Moving a
    // step up can hand it a null pointer.
    BuildMachine(sc);
    BuildLineMarkers(sc);
    BuildScreen(sc);
    BuildControls(sc);
    BuildFeatureCounters(sc);
    BuildEffects(sc);
    BuildBonusGame(sc);
    BuildWinShow(sc);
    BuildHintAndBarButtons(sc);
    // The table's close button calls the screen, so the screen must exist first; the screen in
    // turn gets the table to toggle.
    sc.screen->payTable = PayTable(sc.root, sc.data, sc.screen);
    BuildShop(sc);
    BuildMenu(sc);
    BuildLeaveRound(sc);
    // Waits until the settings have their video button, menu parts and leave question, which the
    // steps above fill in.
    settings->Begin();

    // Order matters: the screen binds before the machine activates on its first frame.
    sc.screen->Bind();
    sc.screen->Initialize();
    sc.vimo->Bind();
    // Bind applies the stored settings, turbo among them, to both machines and to the labels. It
    // therefore comes after all of these have been set.
    sc.controls->Bind();
}

}  // namespace

// The temporary Theme lives until the call returns, which is as long as the Scene refers to it.
// Its texts are literals and last for the whole run.
void BuildSlotMachineScene() {
    BuildSlotScene({"SlotMachine", "slots1.json", "s1", {0.75f, 0.55f, 1, 1}, "banner_win", "banner_bigwin"});
}

// Runs the same builders as the first machine; only the data file, the sprites and the free-spin
// tint differ, so a change to a builder shows in both scenes.
void BuildSlotMachine2Scene() {
    BuildSlotScene({"SlotMachine2", "slots2.json", "s2", {1, 0.8f, 0.45f, 1}, "s2_ribbon_win", "s2_ribbon_bigwin"});
}

}  // namespace q
