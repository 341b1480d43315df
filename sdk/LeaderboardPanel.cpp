/*
 * Builds the leaderboard panel and keeps it current while it is open. Show destroys a panel
 * already open, builds the widgets, stores pointers to them in the one View that V() returns, and
 * then calls Load, which asks the service for the rows. The answer comes back in a later frame
 * through a callback that passes Live first, since the panel may have been closed or replaced
 * meanwhile. Fill then turns the rows into text lines, and Scroll moves them behind the mask.
 * Saving a name goes the same way through SendName and ends in another Load.
 */
#include "sdk/LeaderboardPanel.h"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "sdk/GamesServices.h"
#include "sdk/OnlineService.h"
#include "sdk/PanelKit.h"

namespace q {
namespace {
using namespace panel;

// The list height is seven rows of 64 (448). The page buttons and the centring in Fill are worked
// out from these values, so they follow a change here.
constexpr float kRowH = 64, kListW = 1000, kListH = 448;
const Color kRuby = Color::Hex("#C8102E");

// One line of the list. A negative rank marks the "..." line that Fill puts between the top list
// and the player's neighbourhood.
struct Row {
    int64_t rank = 0;
    std::string name;
    int64_t score = 0;
    bool me = false;
};

// Rows of an answer's list; entries of the wrong shape are left out.
std::vector<Row> ReadRows(const nlohmann::json& list) {
    std::vector<Row> rows;
    if (!list.is_array()) return rows;
    for (const auto& e : list) {
        // Each contains() has to come before the lookup: operator[] on a const json value has no
        // defined result for a missing key.
        if (!e.is_object() || !e.contains("rank") || !e["rank"].is_number_integer() || !e.contains("score") ||
            !e["score"].is_number_integer())
            continue;
        Row r;
        r.rank = e["rank"].get<int64_t>();
        r.score = e["score"].get<int64_t>();
        r.name = e.contains("name") && e["name"].is_string() ? e["name"].get<std::string>().substr(0, 40) : "";
        r.me = e.contains("me") && e["me"].is_boolean() && e["me"].get<bool>();
        rows.push_back(std::move(r));
        // The limit counts accepted rows, so malformed entries do not use it up. It bounds the
        // number of widgets one answer can create.
        if (rows.size() >= 120) break;
    }
    return rows;
}

// What the panel shows now; a late answer for a panel already closed finds another generation.
struct View {
    int generation = 0;
    GameObject* root = nullptr;
    GameObject* content = nullptr;
    Text* status = nullptr;
    Text* rank = nullptr;
    Text* nameNote = nullptr;
    InputField* nameField = nullptr;
    // scroll runs from 0 (first row at the top) to maxScroll. dragFrom and scrollFrom hold the
    // pointer's y and the scroll at the moment a drag began.
    float scroll = 0, maxScroll = 0, dragFrom = 0, scrollFrom = 0;
    std::string board;
};
View& V() {
    static View v;
    return v;
}

// Both tests are needed: the generation tells a newer panel from the one that asked, and the
// lookup by name notices a panel that was closed with none opened after it. V() still holds the
// old pointers in that case, so a late callback must ask here before it uses them.
bool Live(int generation) { return V().generation == generation && World::Find("LeaderboardPanel") == V().root; }

// Moves the rows to a scroll position, held within 0 and maxScroll. Callers may pass values
// outside that range, as the page buttons do at either end.
void Scroll(float to) {
    auto& v = V();
    v.scroll = std::clamp(to, 0.f, v.maxScroll);
    if (v.content) v.content->transform->anchoredPosition = {0, v.scroll};
}

void Fill(const std::vector<Row>& top, const std::vector<Row>& around) {
    auto& v = V();
    std::vector<Row> rows = top;
    // The player's neighbourhood follows the top list when the player is below it.
    int64_t last = rows.empty() ? 0 : rows.back().rank;
    // With a top list ending at rank 10 and neighbours 9 to 13, ranks 9 and 10 are skipped and 11
    // follows directly. With neighbours 48 to 52 one gap line comes first, because 48 is greater
    // than 11. An empty top list counts as ending at rank 0.
    bool gap = false;
    for (const auto& r : around) {
        if (r.rank <= last) continue;
        if (!gap && r.rank > last + 1) {
            rows.push_back({-1, "", 0, false});
            gap = true;
        }
        rows.push_back(r);
        last = r.rank;
    }
    float y = 0, meAt = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        // The anchor is the top edge of the content, so rows go down by negative y while the
        // running y stays positive.
        auto* line = Box(v.content, "Row" + std::to_string(i + 1), {0.5f, 1}, {0, -y}, {kListW, kRowH});
        Color c = r.me ? kGold : kWhite;
        if (r.rank < 0) {
            Label(line, "Gap", "...", {0, 0}, {kListW, kRowH}, 40, kGrey);
        } else {
            Label(line, "Rank", std::to_string(r.rank), {-420, 0}, {140, kRowH}, 40, c);
            Label(line, "Name", r.name, {-70, 0}, {540, kRowH}, 40, c, "text")->alignment = TextAnchor::MiddleLeft;
            Label(line, "Score", std::to_string(r.score), {350, 0}, {280, kRowH}, 44, c)->alignment =
                TextAnchor::MiddleRight;
        }
        if (r.me) meAt = y;
        y += kRowH;
    }
    // The size and maxScroll have to be set before Scroll, which clamps against them. With 30 rows
    // the content is 1920 high and maxScroll is 1472; if the player is in row 21, meAt is 1280 and
    // the scroll becomes 1280 - 224 + 32 = 1088, which puts that row in the middle of the list.
    v.content->transform->sizeDelta = {kListW, y};
    v.maxScroll = std::max(0.f, y - kListH);
    // The player's own row is in view when the panel opens.
    Scroll(meAt < 0 ? 0 : meAt - kListH / 2 + kRowH / 2);
}

// After the score posted as the panel opened, so the list shows it (at once while the service is away).
void Load(int generation) {
    const std::string board = V().board;
    // The callback runs in a later OnlineService::Tick, so it captures the generation alone and
    // fetches the view again. The last argument names the outbox item this request waits for.
    OnlineService::Call(
        "GET", "/api/v1/leaderboards/" + board, nullptr,
        [generation](const OnlineAnswer& a) {
            if (!Live(generation)) return;
            auto& v = V();
            // The object check also protects the value() calls below, which throw on a body that
            // is not an object.
            if (!a.ok || !a.body.is_object()) {
                v.status->text = "OFFLINE: THE LEADERBOARD CANNOT BE REACHED";
                return;
            }
            auto top = ReadRows(a.body.value("top", nlohmann::json::array()));
            auto around = ReadRows(a.body.value("around", nlohmann::json::array()));
            v.status->text = top.empty() ? "NO SCORES YET" : "TOP " + std::to_string(top.size());
            // Without a usable "me" entry the rank line keeps the text Show gave it, the best
            // score on this device.
            const auto& me = a.body.value("me", nlohmann::json());
            if (me.is_object() && me.contains("rank") && me["rank"].is_number_integer() && me.contains("score") &&
                me["score"].is_number_integer())
                v.rank->text = "YOUR RANK " + std::to_string(me["rank"].get<int64_t>()) + "   " +
                               std::to_string(me["score"].get<int64_t>()) + " COINS";
            // A second Load, after a name was saved, finds the rows of the first one here; they go
            // before Fill adds the new ones.
            for (const auto& child : v.content->children()) Destroy(child.get());
            Fill(top, around);
        },
        GamesServices::ScoreOutboxKey(board));
}

// Reads the field through V(), so the caller must have checked Live. The text is sent as typed,
// and the answer decides which note appears.
void SendName(int generation) {
    auto& v = V();
    std::string name = v.nameField->text();
    v.nameNote->color = kGrey;
    v.nameNote->text = "SAVING...";
    OnlineService::Call("PUT", "/api/v1/players/me/name", {{"name", name}}, [generation](const OnlineAnswer& a) {
        if (!Live(generation)) return;
        auto& v = V();
        if (a.ok) {
            v.nameNote->color = kGold;
            v.nameNote->text = "NAME SAVED";
            Load(generation);
        } else {
            v.nameNote->color = kRuby;
            // A refusal by the service shows the service's own message. With no answer, or an
            // answer without a message, the fixed text appears.
            v.nameNote->text = a.reached && !a.message.empty() ? a.message : "OFFLINE: THE NAME CANNOT BE SAVED NOW";
        }
    });
}

void Show(const std::string& leaderboardId, int64_t best, bool signedIn) {
    if (auto* old = World::Find("LeaderboardPanel")) Destroy(old);
    auto& v = V();
    // From here on, callbacks of the previous panel fail Live, even those whose requests are still
    // out.
    ++v.generation;
    v.board = leaderboardId;
    auto* root = Overlay("LeaderboardPanel", 900);
    v.root = root;
    auto* frame = Frame(root, "LeaderboardFrame", {1240, 1000});
    Label(frame, "Title", "LEADERBOARD", {0, 430}, {900, 90}, 80, kGold);
    Label(frame, "Board", leaderboardId == "leaderboard_total_coins" ? "TOTAL COINS" : leaderboardId, {0, 360},
          {900, 50}, 40, kGrey);
    v.status = Label(frame, "TxtLeaderboardStatus", "LOADING...", {0, 312}, {1100, 44}, 36, kGrey);
    std::string local = best >= 0 ? "YOUR BEST ON THIS DEVICE " + std::to_string(best) : "NO SCORE YET";
    v.rank = Label(frame, "TxtRank", signedIn ? local : "NOT SIGNED IN", {0, -270}, {1100, 60}, 48, kWhite);

    auto* viewport = Box(frame, "LeaderboardList", {0.5f, 0.5f}, {-40, 40}, {kListW, kListH});
    auto* hit = viewport->AddComponent<Image>();  // catches the drags that scroll the list
    hit->SetSprite("blocker");
    hit->color = {0, 0, 0, 0.25f};
    viewport->AddComponent<RectMask>();
    v.content = Box(viewport, "Rows", {0.5f, 1}, {0, 0}, {kListW, 0});
    // The view outlives the panel, so the last panel's scroll values are cleared by hand. With
    // maxScroll at 0 nothing can scroll until Fill has run.
    v.scroll = v.maxScroll = 0;
    auto* drag = viewport->AddComponent<PointerHandler>();
    drag->onBeginDrag.Add([](Vector2 p) {
        V().dragFrom = p.y;
        V().scrollFrom = V().scroll;
    });
    // The position is worked out from the start of the drag, not added up step by step: a drag
    // begun at y 300 with scroll 100 gives 180 once the pointer is at y 380.
    drag->onDrag.Add([](Vector2 p) { Scroll(V().scrollFrom + (p.y - V().dragFrom)); });
    auto pageButton = [frame](const char* name, const char* label, float y, float by) {
        BottomButton(frame, name, label, {560, y}, {112, 112}, "button_navy", kWhite,
                     [by] { Scroll(V().scroll + by); });
    };
    // A page is 448 - 64 = 384, six rows, so one row of the old page stays in sight.
    pageButton("BtnLeaderboardUp", "UP", 652, -kListH + kRowH);
    pageButton("BtnLeaderboardDown", "DOWN", 316, kListH - kRowH);

    // The name other players see (optional): the service says what it accepts.
    auto* field = Box(frame, "NameField", {0.5f, 0.5f}, {-150, -365}, {560, 96});
    auto* bg = field->AddComponent<Image>();
    bg->SetSprite("input_field");
    bg->type = Image::Type::Sliced;
    v.nameField = field->AddComponent<InputField>();
    v.nameField->targetGraphic = bg;
    v.nameField->characterLimit = 16;
    v.nameField->textComponent = Label(field, "Text", "", {0, 0}, {520, 84}, 44, kGold, "text");
    v.nameField->placeholder = Label(field, "Placeholder", "YOUR NAME", {0, 0}, {520, 84}, 40, kGrey);
    int generation = v.generation;
    auto* save = Box(frame, "BtnSetName", {0.5f, 0.5f}, {290, -365}, {280, 96});
    auto* saveImg = save->AddComponent<Image>();
    saveImg->SetSprite("button_navy");
    saveImg->type = Image::Type::Sliced;
    auto* saveBtn = save->AddComponent<Button>();
    saveBtn->targetGraphic = saveImg;
    saveBtn->onClick.Add([generation] {
        if (Live(generation)) SendName(generation);
    });
    Label(save, "Label", "SET NAME", {0, 2}, {260, 80}, 40, kWhite);
    v.nameNote = Label(frame, "TxtNameNote", "", {0, -458}, {1160, 72}, 28, kGrey, "text");
    v.nameNote->horizontalOverflow = Text::HorizontalWrap::Wrap;

    auto* close = Box(frame, "BtnCloseLeaderboard", {1, 1}, {-24, -24}, {112, 112});
    auto* closeImg = close->AddComponent<Image>();
    closeImg->SetSprite("icon_close");
    auto* closeBtn = close->AddComponent<Button>();
    closeBtn->targetGraphic = closeImg;
    closeBtn->onClick.Add([root] { Destroy(root); });

    // With no service configured no request is made, and the rank line keeps the local text.
    if (OnlineService::BaseUrl().empty()) {
        v.status->text = "OFFLINE: SHOWING YOUR BEST ON THIS DEVICE";
        return;
    }
    Load(generation);
}
}  // namespace

void InstallLeaderboardPanel() { GamesServices::SetPresenter(Show); }

}  // namespace q
