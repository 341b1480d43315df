// The game scenes as they stand before their tables arrive: the themed room, the top bar with the way
// home and the balance, and the game's name.
#include <string>

#include "audio/SoundController.h"
#include "engine/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/BalanceLabel.h"
#include "shell/Scenes.h"
#include "shell/UiKit.h"

namespace q {
namespace {
// What differs between the game scenes: the scene name to match, the background picture and the
// two texts on the plaque. The rest of the layout is shared by BuildGameScene.
struct Look {
    const char* scene;
    const char* background;
    const char* title;
    const char* tagline;
};
const Look kLooks[] = {
    {"SlotMachine", "bg_slots", "LUCKY SEVENS", "Five reels of fortune"},
    {"SlotMachine2", "bg_slots", "GOLDEN PHARAOH", "Treasures of the Nile"},
};

void GoHome() {
    if (SoundController::Sound) SoundController::Sound->ClickBtn();
    SceneManager::LoadScene("HomeScene");
}
}  // namespace

void BuildGameScene(const char* sceneName) {
    CreateSceneServices();
    // The first look is the fallback: "SlotMachine2" finds the second entry, while a name that is
    // not in the table keeps the first one's picture and title.
    const Look* look = &kLooks[0];
    // The names are compared as std::string, because comparing the two char pointers would compare
    // addresses and not text.
    for (auto& l : kLooks)
        if (std::string(l.scene) == sceneName) look = &l;

    auto* root = ui::Canvas(std::string(sceneName) + "Canvas");
    ui::FillPicture(root, "Background", look->background);
    auto* bar = ui::Picture(root, "TopBar", "topbar", ui::kTop, {0, 0}, {1920, 120}, true)->gameObject;
    ui::IconButton(bar, "BtnHome", "icon_home", ui::kLeft, {48, 0}, GoHome);
    auto* coins = ui::BalancePlate(bar, ui::kTop, {0, -12});
    // The plate only returns its label; the BalanceLabel on the canvas root is given it to work
    // on.
    root->AddComponent<BalanceLabel>()->label = coins;

    auto* plaque = ui::Picture(root, "TitlePlaque", "panel", ui::kCenter, {0, 40}, {1100, 420}, true)->gameObject;
    ui::Label(plaque, "TxtTitle", look->title, ui::kCenter, {0, 60}, {1000, 140}, 120, ui::kGoldLight)->effect =
        Text::Effect::Shadow;
    ui::Label(plaque, "TxtTagline", look->tagline, ui::kCenter, {0, -60}, {1000, 60}, 44, ui::kTextSecondary,
              TextAnchor::MiddleCenter, "text");
    // A second way home beside the icon in the top bar; both run GoHome, so sound and target stay
    // the same.
    ui::TextButton(root, "BtnBackHome", "BACK TO LOBBY", ui::kBottom, {0, 120}, {520, 128}, ui::ButtonStyle::Gold,
                   GoHome);
}

}  // namespace q
