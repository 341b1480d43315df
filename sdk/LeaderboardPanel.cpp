#include "sdk/LeaderboardPanel.h"

#include <cstdint>
#include <string>

#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/GamesServices.h"

namespace q {
namespace {
GameObject* Box(GameObject* parent, const char* name, Vector2 anchor, Vector2 pos, Vector2 size) {
    auto* o = GameObject::Create(name, parent);
    o->transform->anchorMin = o->transform->anchorMax = o->transform->pivot = anchor;
    o->transform->anchoredPosition = pos;
    o->transform->sizeDelta = size;
    return o;
}
Text* Line(GameObject* parent, const char* name, const std::string& s, float y, int size, Color c) {
    auto* t = Box(parent, name, {0.5f, 0.5f}, {0, y}, {900, 90})->AddComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->font = "display";
    t->color = c;
    t->alignment = TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    return t;
}

void Show(const std::string& leaderboardId, int64_t best, bool signedIn) {
    if (auto* old = World::Find("LeaderboardPanel")) Destroy(old);
    auto* root = GameObject::Create("LeaderboardPanel");
    root->transform->Stretch();
    root->AddComponent<Canvas>()->sortingOrder = 900;
    auto* blocker = GameObject::Create("Blocker", root);
    blocker->transform->Stretch();
    auto* shade = blocker->AddComponent<Image>();
    shade->SetSprite("blocker");
    shade->color = {0, 0, 0, 0.6f};

    auto* frame = Box(root, "LeaderboardFrame", {0.5f, 0.5f}, {0, 0}, {1000, 720});
    auto* img = frame->AddComponent<Image>();
    img->SetSprite("popup_frame");
    img->type = Image::Type::Sliced;
    Color gold = Color::Hex("#FFE58A"), white = Color::Hex("#FFFFFF"), grey = Color::Hex("#B8C4D9");
    Line(frame, "Title", "LEADERBOARD", 270, 80, gold);
    Line(frame, "Board", leaderboardId == "leaderboard_total_coins" ? "TOTAL COINS" : leaderboardId, 170, 44, grey);
    if (signedIn) {
        Line(frame, "TxtRank", "YOUR BEST", 40, 56, white);
        Line(frame, "TxtBestScore", best >= 0 ? std::to_string(best) : "NO SCORE YET", -60, 96, gold);
    } else {
        Line(frame, "TxtRank", "NOT SIGNED IN", 40, 56, white);
        Line(frame, "TxtBestScore", "SIGN IN TO POST YOUR COINS", -60, 44, grey);
    }
    auto* close = Box(frame, "BtnCloseLeaderboard", {0.5f, 0}, {0, 60}, {360, 120});
    auto* cimg = close->AddComponent<Image>();
    cimg->SetSprite("button_gold");
    cimg->type = Image::Type::Sliced;
    auto* b = close->AddComponent<Button>();
    b->targetGraphic = cimg;
    b->onClick.Add([root] { Destroy(root); });
    Line(close, "Label", "CLOSE", 2, 52, Color::Hex("#2A1A00"))->transform()->sizeDelta = {340, 100};
}
}  // namespace

void InstallLeaderboardPanel() { GamesServices::SetPresenter(Show); }

}  // namespace q
