/*
 * Builds the home screen's hub and ties its buttons to the controllers that act on them.
 * BuildHomeHub creates one HomePopup and passes it to the builders, which make the frames, give
 * the controller its content objects and record handles in the HomeHub that is returned. The gift
 * popup has its own canvas, and the three gift owners share it through rewardUI and rewardUIBG.
 * Order counts: frames must exist before the top-bar buttons capture them, and the shop content
 * before the free-video button is placed in it.
 */
#include "shell/HomeHub.h"

#include <cstdint>
#include <memory>

#include "audio/SoundMusicButtonControll.h"
#include "engine/Assets.h"
#include "engine/JsonFields.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kit/EscapeKey.h"
#include "kit/TopBarLayout.h"
#include "kit/UiKit.h"
#include "services/DailyEvent.h"
#include "services/DailyRewardController.h"
#include "services/DailyRewardController1.h"
#include "services/DailyRewardUI.h"
#include "services/FreeCoinRewardUI.h"
#include "services/RewardBurstAnimation.h"
#include "services/RewardUIController.h"
#include "shell/HomePopup.h"
#include "shell/HowToPlay.h"
#include "shell/PopIn.h"

namespace q {
namespace {
constexpr int kPopupOrder = 100;   // above the home screen, below the gift popup
constexpr int kRewardOrder = 500;  // below the entry transition (1000)
// Half of 1200, the height allowed for. The tallest frame parked here is the help frame at 1040,
// so a taller one than 1200 needs a larger value.
constexpr float kRestY = 600;      // popups (up to 1200 tall) wait this far above the top of the screen

// Buttons that rest until something changes: "activate" pops the button up, "deactivate" dims it.
void AddGiftStates(GameObject* button) {
    auto* anim = button->AddComponent<Animator>();
    // Swells from 1 to 1.15 in the first 0.15 s and settles back to 1 by 0.4 s, so the button ends
    // at its normal size.
    auto on = std::make_shared<AnimationClip>("activate", 0.4f, false);
    on->AddTrack("", AnimProperty::Scale, {{0, 1, Ease::OutQuad}, {0.15f, 1.15f, Ease::InOutQuad}, {0.4f, 1}});
    // One key at full alpha is enough: it undoes the 0.7 that the "deactivate" clip leaves behind.
    on->AddTrack("", AnimProperty::GraphicAlpha, {{0, 1}});
    auto off = std::make_shared<AnimationClip>("deactivate", 0.2f, false);
    // Pins the scale at 1 in case the button is dimmed while its pop is still swelling.
    off->AddTrack("", AnimProperty::Scale, {{0, 1}});
    off->AddTrack("", AnimProperty::GraphicAlpha, {{0, 1}, {0.2f, 0.7f}});
    // Has no clip, so a button keeps the look it was built with until the first trigger arrives.
    anim->AddState("Idle", nullptr);
    anim->AddState("Active", on);
    anim->AddState("Inactive", off);
    anim->SetDefaultState("Idle");
    // No transition leads back to Idle, so once triggered a button stays lit or dimmed until the
    // other trigger comes.
    anim->AddTransition("", "Active").OnTrigger("activate");
    anim->AddTransition("", "Inactive").OnTrigger("deactivate");
}

// "20-50 coins": what a timer's reward pays.
std::string CoinRange(int lo, int hi) { return std::to_string(lo) + "-" + std::to_string(hi) + " coins"; }

// A round gift button on the bottom row with a pill under it and, under that, what it gives and when;
// returns the pill's label.
Text* GiftButton(GameObject* parent, const std::string& name, const std::string& icon, float x,
                 const std::string& labelName, const std::string& label, const std::string& caption,
                 std::function<void()> onClick, Button** button = nullptr) {
    // The handler may be null: the daily event passes nullptr and adds its own once its component
    // exists. Callers space x by 288, from -720 to 432.
    auto* b = ui::IconButton(parent, name, icon, ui::kBottom, {x, kGiftRowY}, std::move(onClick));
    ui::ButtonCaption(b->gameObject, labelName + "Caption", caption);
    auto* pill = ui::Picture(b->gameObject, name + "Pill", "countdown_pill", ui::kBottom, {0, -64}, {220, 56}, true);
    // The pill and its label lie over the button, so both ignore touches and leave them to the
    // button itself.
    pill->raycastTarget = false;
    auto* t = ui::Label(pill->gameObject, labelName, label, ui::kCenter, {0, 1}, {204, 50}, 34, ui::kGoldLight);
    t->raycastTarget = false;
    // The return value is taken by the label, so callers that also need the button, to add states
    // or a component, get it through this pointer.
    if (button) *button = b;
    return t;
}

// The name is more than a label: HomePopup::Move compares it with "Quit Game", "Setting" and "IAP"
// to choose which content to show. Renaming a frame here without changing Move would bring it in
// empty.
GameObject* PopupWithClose(GameObject* layer, const std::string& name, const std::string& title, Vector2 size,
                           const std::string& closeName, HomePopup* popups) {
    auto* frame = ui::PopupFrame(layer, name, title, size);
    frame->transform->SetAnchors(ui::kTop, ui::kTop);  // above the screen's top whatever its shape
    frame->transform->anchoredPosition = {0, kRestY};
    // Closing goes through the same Move call as opening. The controller's isOpen flag is set by
    // then, so Move takes its fly-back branch.
    ui::IconButton(frame, closeName, "icon_close", ui::kTopRight, {-24, -24},
                   [popups, frame] { popups->Move(frame->transform); });
    return frame;
}

// Returns the button's Image rather than the Button, because the toggle controller keeps one Image
// for each setting.
Image* ToggleRow(GameObject* parent, const std::string& label, const std::string& buttonName, float y,
                 std::function<void()> onClick) {
    ui::Label(parent, label + "Label", label, ui::kCenter, {-150, y}, {360, 96}, 56, ui::kText, TextAnchor::MiddleLeft);
    auto* b = ui::IconButton(parent, buttonName, "", ui::kCenter, {200, y}, std::move(onClick), 128);
    return b->gameObject->GetComponent<Image>();
}

// Fills the quit frame. The content sits in a child of its own so that Move can switch it on and
// off while the frame itself stays active and can be flown.
void BuildQuit(GameObject* frame, HomePopup* popups) {
    auto* content = ui::Fill(frame, "QuitContent");
    ui::Label(content, "TxtQuit", "Leave the lounge for now?", ui::kCenter, {0, 40}, {760, 120}, 56, ui::kText);
    ui::TextButton(content, "BtnQuitConfirm", "QUIT", ui::kBottom, {-190, 56}, {320, 112}, ui::ButtonStyle::Red,
                   [popups] { popups->QuitGame(); });
    // Staying is the same as closing: Move finds the popup open and sends the frame back to where
    // it waited.
    ui::TextButton(content, "BtnQuitCancel", "STAY", ui::kBottom, {190, 56}, {320, 112}, ui::ButtonStyle::Gold,
                   [popups, frame] { popups->Move(frame->transform); });
    content->SetActive(false);
    popups->ExitGameObj = content;
}

void BuildSettings(GameObject* frame, HomePopup* popups) {
    // The toggles' controller sits on the frame, which is always active, so the stored audio choices are
    // applied as soon as the home screen starts.
    auto* toggles = frame->AddComponent<SoundMusicButtonControll>();
    auto* content = ui::Fill(frame, "SettingsContent");
    toggles->Music = ToggleRow(content, "MUSIC", "BtnMusic", 60, [toggles] { toggles->BMusic(); });
    toggles->Sound = ToggleRow(content, "SOUND", "BtnSound", -110, [toggles] { toggles->BSound(); });
    // Hides the rows only. Move shows them when the "Setting" frame opens and hides them again as
    // it flies back.
    content->SetActive(false);
    popups->OptionsObj = content;
}

// Fills the shop frame with a balance line and five pack tiles. The tiles get no click handler and
// no price here; whoever holds the HomeHub reaches them through packs and packPrices.
void BuildShop(GameObject* frame, HomePopup* popups, HomeHub& hub) {
    auto* content = ui::Fill(frame, "ShopContent");
    ui::Label(content, "TxtShopBalanceLabel", "YOUR COINS", ui::kTop, {-200, -150}, {360, 64}, 44, ui::kTextSecondary,
              TextAnchor::MiddleRight);
    // The "0" is a placeholder: HomePopup::Update writes the current balance here and to the top
    // bar's label together.
    popups->CoinTex1 = ui::Label(content, "TxtShopCoins", "0", ui::kTop, {220, -146}, {400, 72}, 64, ui::kGoldLight,
                                 TextAnchor::MiddleLeft);
    // The order is a contract with HomeHub: packs[i] and packPrices[i] belong to amounts[i], so
    // index 3 is the 150000 pack. Both arrays hold five entries, so a sixth amount needs them
    // enlarged too.
    const int amounts[5] = {5000, 12000, 30000, 150000, 500000};
    for (int i = 0; i < 5; ++i) {
        std::string n = std::to_string(amounts[i]);
        // Centres the row on the middle tile: i = 0 gives -568, i = 2 gives 0 and i = 4 gives 568.
        // A step of 284 with tiles 260 wide leaves gaps of 24.
        auto* tile = ui::Box(content, "BtnPack" + n, ui::kCenter, {static_cast<float>(i - 2) * 284, -20}, {260, 380});
        auto* img = tile->AddComponent<Image>();
        img->SetSprite("panel");
        img->type = Image::Type::Sliced;
        auto* b = tile->AddComponent<Button>();
        b->targetGraphic = img;
        ui::Picture(tile, "Coins", "coin_pile", ui::kTop, {0, -24}, {200, 150})->preserveAspect = true;
        ui::Label(tile, "TxtPackCoins" + n, n, ui::kCenter, {0, -40}, {240, 80}, 64, ui::kGoldLight);
        ui::Label(tile, "TxtPackUnit" + n, "COINS", ui::kCenter, {0, -96}, {240, 40}, 32, ui::kTextSecondary);
        hub.packPrices[static_cast<size_t>(i)] =
            ui::Label(tile, "TxtPrice" + n, "", ui::kBottom, {0, 24}, {240, 56}, 40, ui::kText);
        hub.packs[static_cast<size_t>(i)] = b;
    }
    content->SetActive(false);
    popups->ShopGameObj = content;
    // Kept so that BuildHomeHub can add the free-video button to this content, where it is shown
    // and hidden along with the packs.
    hub.shopContent = content;
}

// Builds one page object and one dot per help entry and hands them to HowToPlay, which does the
// paging from the Back and Next buttons.
void BuildHelp(GameObject* frame) {
    auto* help = frame->AddComponent<HowToPlay>();
    // Sprite names for the dots: "on" marks the current page, "off" the others. The loop below
    // uses the same two for the starting state.
    help->on = "slider_knob";
    help->off = "particle";
    std::string error;
    auto pages = LoadHelpPages(Assets::Root() + "/data/help.json", error);
    // A failed load is logged and building goes on with no pages: the loop adds nothing, the dot
    // strip is 0 wide and Next stays hidden.
    if (!error.empty()) Debug::LogError(error);
    // Room for every page at the legible size of a phone (12 points) as well.
    auto* holder = ui::Box(frame, "Pages", ui::kTop, {0, -150}, {1440, 720});
    // Each dot takes a cell of 64: 12 of margin, 40 of dot, 12 of margin. Three pages give a strip
    // 192 wide with dots at 12, 76 and 140, and the strip stays centred whatever the count.
    auto* dots = ui::Box(frame, "Dots", ui::kBottom, {0, 60}, {64.f * static_cast<float>(pages.size()), 48});
    for (size_t i = 0; i < pages.size(); ++i) {
        auto* page = ui::Fill(holder, "HelpPage" + std::to_string(i + 1));
        ui::Label(page, "Title", pages[i].first, ui::kTop, {0, 0}, {1440, 80}, 64, ui::kGoldLight);
        ui::Label(page, "Body", pages[i].second, ui::kTop, {0, -84}, {1400, 636}, 30, ui::kText, TextAnchor::UpperLeft,
                  "text");
        page->SetActive(i == 0);
        // Pages and dots are appended in the same pass, so groups[i] and onoffPos[i] always mean
        // the same page.
        help->groups.push_back(page->transform);
        auto* dot = ui::Picture(dots, "Dot" + std::to_string(i + 1), i == 0 ? help->on : help->off, ui::kLeft,
                                {12.f + 64.f * static_cast<float>(i), 0}, {40, 40});
        dot->preserveAspect = true;
        help->onoffPos.push_back(dot->transform());
    }
    auto* prev = ui::TextButton(frame, "BtnHelpPrevious", "BACK", ui::kBottomLeft, {60, 36}, {260, 104},
                                ui::ButtonStyle::Navy, [help] { help->Previous(); });
    auto* next = ui::TextButton(frame, "BtnHelpNext", "NEXT", ui::kBottomRight, {-60, 36}, {260, 104},
                                ui::ButtonStyle::Gold, [help] { help->Next(); });
    help->previous = prev->transform();
    help->next = next->transform();
    prev->gameObject->SetActive(false);
    // The first page is showing, so there is nothing to go back to, and Next appears only when a
    // second page exists.
    next->gameObject->SetActive(pages.size() > 1);
}

// The wheel panel does not fly in like the framed popups. HomePopup::SpinScene switches it on
// where it stands, and its blocker keeps touches from what lies behind.
void BuildLuckyWheel(GameObject* layer, HomePopup* popups, HomeHub& hub) {
    auto* spin = ui::Fill(layer, "LuckyWheel");
    ui::Blocker(spin, "LuckyWheelBlocker");
    auto* frame = ui::PopupFrame(spin, "LuckyWheelFrame", "LUCKY WHEEL", {1100, 940});
    frame->AddComponent<PopIn>();
    hub.wheelHolder = ui::Box(frame, "WheelHolder", ui::kCenter, {0, -50}, {800, 720});
    // The close control hides the panel through its own binding; the controller only sounds it.
    ui::IconButton(frame, "BtnCloseLuckyWheel", "icon_close", ui::kTopRight, {-24, -24}, [popups, spin] {
        popups->CloseLuckyWheel();
        spin->SetActive(false);
    });
    // The panel is left active here; HomePopup::Start switches it off through this pointer.
    // Without that assignment the wheel would stay open over the home screen.
    popups->SpinObj = spin;
    hub.spinObj = spin;
}

// Builds the gift popup on a canvas above the fly-in popups, because a free video can also be
// started from the open shop. Background and popup are separate objects, so both have to be shown
// and hidden.
void BuildRewardPopup(HomeHub& hub) {
    auto* layer = ui::Canvas("RewardCanvas", kRewardOrder);
    auto* bg = ui::Blocker(layer, "RewardBG")->gameObject;
    bg->SetActive(false);
    auto* popup = ui::Box(layer, "RewardUI", ui::kCenter, {0, 0}, {1040, 800});
    auto* frame = popup->AddComponent<Image>();
    frame->SetSprite("panel_dark");
    frame->type = Image::Type::Sliced;
    auto* ctl = popup->AddComponent<RewardUIController>();

    // The burst behind everything: a second ray wheel, turned a little, that grows and fades once.
    auto* burstImg = ui::Picture(popup, "RewardBurst", "sunburst", ui::kCenter, {0, 0}, {760, 760});
    burstImg->raycastTarget = false;
    burstImg->preserveAspect = true;
    auto* burstObj = burstImg->gameObject;
    // At scale zero the burst can't be seen before its clip runs; the clip's first key then sets
    // the scale to 0.5.
    burstObj->transform->localScale = {0, 0, 1};
    burstObj->transform->localEulerAngles = {0, 0, 7.5f};
    auto* burstAnim = burstObj->AddComponent<Animator>();
    auto burstClip = std::make_shared<AnimationClip>("Running", 1.0f, false);
    burstClip->AddTrack("", AnimProperty::Scale, {{0, 0.5f, Ease::OutCubic}, {1, 1.5f}});
    // Ends at alpha 0, so the burst stays invisible after the run even though its scale is left at
    // 1.5.
    burstClip->AddTrack("", AnimProperty::GraphicAlpha, {{0, 0.8f}, {1, 0}});
    burstAnim->AddState("Idle", nullptr);
    burstAnim->AddState("Running", burstClip);
    burstAnim->SetDefaultState("Idle");
    burstAnim->AddTransition("", "Running").OnTrigger("Running");
    // Goes back to the clipless state after the run, ready for the next gift's trigger.
    burstAnim->AddTransition("Running", "Idle").AtExitTime(1);
    burstObj->AddComponent<RewardBurstAnimation>()->BurstAnimator = burstAnim;

    auto* sun = ui::Picture(popup, "Sunburst", "sunburst", ui::kCenter, {0, 0}, {760, 760});
    sun->raycastTarget = false;
    sun->preserveAspect = true;
    ctl->sunburst = sun->gameObject;

    auto* congrats =
        ui::Label(popup, "TxtCongrats", "CONGRATULATIONS!", ui::kTop, {0, -36}, {980, 110}, 96, ui::kGoldLight);
    congrats->effect = Text::Effect::Shadow;
    ctl->congratsText = congrats->gameObject;

    auto* box = ui::Picture(popup, "GiftBox", "gift_box", ui::kCenter, {0, 0}, {320, 320});
    box->preserveAspect = true;
    box->raycastTarget = false;
    ctl->animatedGiftBox = box->transform();

    // The width is the sum of its parts: a coin of 150, a gap of 15 and 255 for the number make
    // 420, which is why the number starts at 165.
    auto* reward = ui::Box(popup, "Reward", ui::kCenter, {0, 0}, {420, 200});
    auto* coin = ui::Picture(reward, "RewardCoin", "coin", ui::kLeft, {0, 0}, {150, 150});
    coin->preserveAspect = true;
    ctl->coinIcon = coin->gameObject;
    auto* amount = ui::Label(reward, "TxtReward", "0", ui::kLeft, {165, 0}, {255, 190}, 150, ui::kGoldLight,
                             TextAnchor::MiddleLeft);
    // Lets a long amount run past its 255 units instead of wrapping onto a second line.
    amount->horizontalOverflow = Text::HorizontalWrap::Overflow;
    amount->effect = Text::Effect::Shadow;
    ctl->rewardText = amount;
    ctl->reward = reward;
    auto* rewardAnim = reward->AddComponent<Animator>();
    auto punch = std::make_shared<AnimationClip>("Reward", 0.5f, false);
    // A punch for the amount: up to 1.25 at 0.15 s, then a bounce back to 1 by 0.5 s.
    punch->AddTrack("", AnimProperty::Scale, {{0, 1, Ease::OutQuad}, {0.15f, 1.25f, Ease::OutBounce}, {0.5f, 1}});
    rewardAnim->AddState("Idle", nullptr);
    rewardAnim->AddState("Reward", punch);
    rewardAnim->SetDefaultState("Idle");
    rewardAnim->AddTransition("", "Reward").OnTrigger("Reward");
    rewardAnim->AddTransition("Reward", "Idle").AtExitTime(1);

    ctl->rewardUIBG = bg;
    // Switched off once everything is attached; the gift owners receive this object and its
    // background at the end of BuildHomeHub.
    popup->SetActive(false);
    hub.rewardUI = popup;
    hub.rewardUIBG = bg;
}
}  // namespace

// All or nothing: the caller gets every page with an empty error, or no pages with the error set.
std::vector<std::pair<std::string, std::string>> LoadHelpPages(const std::string& path, std::string& error) {
    std::vector<std::pair<std::string, std::string>> pages;
    JsonFile file(path);
    // Stops at the first problem, so the reported error is about the earliest bad entry.
    auto read = [&] {
        if (!file.Load()) return false;
        auto list = file.Root()["pages"];
        if (!list.List(1, SIZE_MAX, "expected a list of at least one page", JsonField::Required)) return false;
        for (size_t i = 0; i < list.size(); ++i) {
            std::string title, body;
            if (!list[i].Object(JsonField::Required) || !list[i]["title"].Text(title, JsonField::Required, true) ||
                !list[i]["body"].Text(body, JsonField::Required, true))
                return false;
            // Pages are stored as they pass, so a fault in the third entry leaves two behind; the
            // clear after a failed read removes them.
            pages.emplace_back(std::move(title), std::move(body));
        }
        return true;
    };
    // Cleared up front because callers tell success by an empty error, and the string may hold an
    // older message.
    error.clear();
    if (!read()) {
        error = file.error();
        pages.clear();
    }
    return pages;
}

HomeHub BuildHomeHub(GameObject* root, GameObject* topBar, Text* balance) {
    HomeHub hub;

    // Popups fly in on a layer of their own, above the whole home screen.
    auto* layer = ui::Canvas("HomePopups", kPopupOrder);
    auto* popups = layer->AddComponent<HomePopup>();
    hub.popups = popups;
    // From here on HomePopup::Update overwrites this label's text, so other code shouldn't write
    // to it.
    popups->CoinTex = balance;
    // Made before the frames, so as an earlier sibling it lies behind them while covering the home
    // screen. Move switches it on and off.
    auto* overlay = ui::Blocker(layer, "PopupOverlay")->gameObject;
    overlay->SetActive(false);
    popups->overlay = overlay;
    // A small marker in the middle of the screen; Move reads only its position, as the place where
    // popups land.
    popups->target = ui::Box(layer, "PopupTarget", ui::kCenter, {0, 0}, {8, 8})->transform;

    BuildLuckyWheel(layer, popups, hub);
    hub.settingFrame = PopupWithClose(layer, "Setting", "SETTINGS", {900, 640}, "BtnCloseSettings", popups);
    BuildSettings(hub.settingFrame, popups);
    hub.quitFrame = PopupWithClose(layer, "Quit Game", "QUIT GAME", {900, 560}, "BtnCloseQuit", popups);
    BuildQuit(hub.quitFrame, popups);
    hub.shopFrame = PopupWithClose(layer, "IAP", "COIN SHOP", {1560, 860}, "BtnCloseShop", popups);
    BuildShop(hub.shopFrame, popups, hub);
    hub.helpFrame = PopupWithClose(layer, "Help", "HOW TO PLAY", {1560, 1040}, "BtnCloseHelp", popups);
    BuildHelp(hub.helpFrame);

    // Top bar: quit beside the logo, apart from what follows it; settings, leaderboard, help and shop from the
    // right.
    auto move = [popups](GameObject* frame) { return [popups, frame] { popups->Move(frame->transform); }; };
    auto* quit =
        ui::BarIcon(topBar, ui::BarSide::Left, "BtnQuit", "icon_quit", move(hub.quitFrame), ui::BarItem::KeptApart);
    // Back at home closes what is open, else asks to quit.
    layer->AddComponent<EscapeKey>()->fallback = quit;
    ui::BarIcon(topBar, ui::BarSide::Right, "BtnSettings", "icon_settings", move(hub.settingFrame));
    // Needs no frame of its own: the controller passes the request on to the leaderboard service.
    ui::BarIcon(topBar, ui::BarSide::Right, "BtnLeaderboard", "icon_leaderboard",
                [popups] { popups->ShowLeaderBoard(); });
    ui::BarIcon(topBar, ui::BarSide::Right, "BtnHelp", "icon_help", move(hub.helpFrame));
    ui::BarIcon(topBar, ui::BarSide::Right, "BtnShop", "icon_shop", move(hub.shopFrame));

    BuildRewardPopup(hub);

    // The gifts: a row of round buttons along the bottom, each with its live label under it. The row sits under
    // the slot chooser so the chooser's blocker covers it.
    auto* gifts = ui::Fill(root, "Gifts");
    // Taking over the chooser's index puts the row just before it. Without a chooser the row keeps
    // its place as the newest child.
    if (auto* chooser = root->Find("SlotChooser")) gifts->SetSiblingIndex(chooser->GetSiblingIndex());

    // What each gives and when, from the rules that pay them.
    using Gift = DailyRewardController;
    using Video = DailyRewardController1;
    // The timer components sit on the row object, the parent of the buttons, so the raw pointers
    // in the click handlers refer to something that lives alongside them.
    auto* daily = gifts->AddComponent<DailyRewardUI>();
    Button* giftButton = nullptr;
    daily->dailyRewardBtnText = GiftButton(
        gifts, "BtnDailyGift", "icon_gift", -720, "TxtDailyGift", DailyRewardUI::kReady,
        CoinRange(Gift::kMinCoins, Gift::kMaxCoins) + " every " + std::to_string(Gift::kHours) + " h",
        [daily] { daily->GrabDailyReward(); }, &giftButton);
    daily->dailyRewardBtn = giftButton->gameObject;
    AddGiftStates(giftButton->gameObject);

    auto* freeCoins = gifts->AddComponent<FreeCoinRewardUI>();
    Button* watch = nullptr;
    freeCoins->dailyRewardBtnText = GiftButton(
        gifts, "BtnFreeCoinPanel", "icon_video", -432, "TxtFreeCoinStatus", FreeCoinRewardUI::kActive,
        CoinRange(Video::kMinCoins, Video::kMaxCoins) + ", 10 videos a day",
        [freeCoins] { freeCoins->FreeCoinWatchAds(); }, &watch);
    freeCoins->dailyRewardBtn = watch->gameObject;
    AddGiftStates(watch->gameObject);
    auto* badge =
        ui::Picture(watch->gameObject, "AdsLeftBadge", "countdown_pill", ui::kTopRight, {20, 12}, {76, 52}, true);
    badge->raycastTarget = false;
    freeCoins->CountNumAds =
        ui::Label(badge->gameObject, "TxtAdsLeft", "10", ui::kCenter, {0, 1}, {64, 46}, 34, ui::kText);
    freeCoins->CountNumAds->raycastTarget = false;
    // The shop offers the same video as a button of its own, with the same status; dimmed while it waits.
    auto* shopVideo = ui::TextButton(hub.shopContent, "BtnShopFreeVideo", "", ui::kBottom, {0, 20}, {520, 104},
                                     ui::ButtonStyle::Green, [freeCoins] { freeCoins->FreeCoinWatchAds(); });
    ui::Label(shopVideo->gameObject, "TxtShopFreeVideos", "FREE VIDEO", ui::kLeft, {36, 0}, {240, 60}, 44, ui::kText,
              TextAnchor::MiddleLeft);
    freeCoins->dailyRewardBtnText1 =
        ui::Label(shopVideo->gameObject, "TxtFreeCoinStatus1", FreeCoinRewardUI::kActive, ui::kRight, {-36, 0},
                  {220, 60}, 44, ui::kGoldLight, TextAnchor::MiddleRight);
    freeCoins->shopVideoBtn = shopVideo;
    hub.freeCoins = freeCoins;

    // The label is fixed text with no timer behind it, so the returned pointer isn't kept. The
    // click goes through HomePopup, which marks the ad as a free one first.
    GiftButton(gifts, "BtnFreeCoins", "icon_plus", -144, "TxtFreeCoins", "FREE COINS",
               "A video: " + CoinRange(Video::kMinCoins, Video::kMaxCoins), [popups] { popups->ShowRewardedVideo(); });

    Button* eventButton = nullptr;
    GiftButton(gifts, "BtnDailyEvent", "icon_calendar", 144, "TxtDailyEvent", "DAILY EVENT",
               "Event video: " + CoinRange(DailyEvent::kMinCoins, DailyEvent::kMaxCoins), nullptr, &eventButton);
    // The component lives on the very button it serves, so the button has to be built first with a
    // null handler and get its click handler afterwards.
    auto* event = eventButton->gameObject->AddComponent<DailyEvent>();
    event->timerButton = eventButton;
    eventButton->onClick.Add([event] { event->FreeCoinWatchAds(); });
    hub.dailyEvent = event;

    GiftButton(gifts, "BtnLuckyWheel", "icon_wheel", 432, "TxtLuckyWheel", "LUCKY WHEEL", "Spin for coins",
               [popups] { popups->SpinScene(); });

    // Every owner hands its gift to the one popup.
    daily->rewardUI = freeCoins->rewardUI = event->rewardUI = hub.rewardUI;
    // All three owners must get the same pair; one left out would have no popup to show its gift
    // in.
    daily->rewardUIBG = freeCoins->rewardUIBG = event->rewardUIBG = hub.rewardUIBG;
    event->dailyRewardBtn = eventButton->gameObject;
    hub.dailyGift = daily;
    // Any owner's HideRewardUI does the same: hide the background, close the popup.
    ui::TextButton(hub.rewardUI, "BtnCloseRewardUI", "COLLECT", ui::kBottom, {0, 44}, {380, 112}, ui::ButtonStyle::Gold,
                   [freeCoins] { freeCoins->HideRewardUI(); });
    // Returned by value without harm to the handlers: they capture the controllers and frames by
    // pointer, never this local struct.
    return hub;
}

}  // namespace q
