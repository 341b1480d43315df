/*
 * Polls Prefs every frame and turns save trouble into one on-screen strip. Update first records
 * fresh news through Notice, then picks what to display: a current save problem, else the running
 * notice, else nothing. Notice only stores the text and its end time, and Show puts text on the
 * labels. Install builds the strip; without its view, Show does nothing.
 */
#include "kit/SaveBanner.h"

#include "engine/Prefs.h"
#include "engine/SingleInstance.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kit/UiKit.h"

namespace q {
namespace {
constexpr int kSortingOrder = 31000;   // above scenes, transitions and the advert panel
constexpr double kNoticeSeconds = 12;  // a damaged value or a foreign file is news once; a save problem lasts
}  // namespace

void SaveBanner::Install() {
    if (Instance) return;
    auto* root = GameObject::Create("SaveBanner");
    root->transform->Stretch();
    root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
    auto* banner = root->AddComponent<SaveBanner>();
    DontDestroyOnLoad(root);

    // The strip is a child of the root because Update switches it on and off, while the root,
    // which carries this component, has to stay active for Update to keep running.
    auto* view = ui::Box(root, "SaveBannerView", ui::kTop, {0, -128}, {1500, 118});
    auto* bg = view->AddComponent<Image>();
    bg->SetSprite("popup_frame");
    bg->type = Image::Type::Sliced;
    bg->color = {1, 1, 1, 0.94f};
    bg->raycastTarget = false;
    auto* accent = ui::Box(view, "Accent", ui::kLeft, {22, 0}, {12, 78});
    auto* bar = accent->AddComponent<Image>();
    bar->color = ui::kRuby;
    bar->raycastTarget = false;
    banner->title = ui::Label(view, "TxtSaveBannerTitle", "", ui::kTop, {0, -14}, {1380, 44}, 36, ui::kGoldLight);
    banner->body = ui::Label(view, "TxtSaveBannerText", "", ui::kBottom, {0, 14}, {1380, 52}, 26, ui::kText,
                             TextAnchor::MiddleCenter, "text");
    // The text carries folder and file names of varying length, so its size may drop from 26 to 16
    // to fit.
    banner->body->bestFit = true;
    banner->body->bestFitMinSize = 16;
    banner->body->bestFitMaxSize = 26;
    for (auto* t : {banner->title, banner->body}) t->raycastTarget = false;
    banner->view = view;
    view->SetActive(false);
}

void SaveBanner::Awake() {
    if (!ClaimInstance(this, Instance)) return;
}

void SaveBanner::OnDestroy() { ReleaseInstance(this, Instance); }

void SaveBanner::Update() {
    const auto& damaged = Prefs::DamagedValues();
    if (const auto& foreign = Prefs::ForeignStoreCopy(); foreign && !foreignSeen_) {
        foreignSeen_ = true;
        Notice(
            "THIS SAVE WAS NOT THE GAME'S",
            "The file in " + Prefs::Folder() + " held another program's data; it was kept. " +
                (foreign->empty() ? std::string("It could not be copied aside.") : "A copy is in " + *foreign + "."));
    }
    // Compares the count with the one last announced, so the same entries are not reported again;
    // if two arrive between frames, the banner names the last in the list.
    if (damaged.size() > damagedSeen_) {
        damagedSeen_ = damaged.size();
        const auto& d = damaged.back();
        Notice("A SAVED VALUE WAS DAMAGED", "The stored \"" + d.key + "\" could not be read. " +
                                                (d.copy.empty() ? std::string("The save could not be copied aside.")
                                                                : "Your save was copied to " + d.copy + "."));
    }
    // Tested before the notice, whose clock runs on meanwhile: one raised at 100 s ends at 112 s,
    // so a problem lasting until 110 s leaves it 2 s on screen.
    if (!Prefs::SaveProblem().empty()) {
        Show("PROGRESS CANNOT BE SAVED",
             Prefs::SavesLater() ? "Nothing can be stored in " + Prefs::Folder() +
                                       " right now. Play goes on; your coins are saved as soon as it can be written."
                                 : "Nothing can be stored in " + Prefs::Folder() +
                                       ". Play goes on, but this session's coins will not be kept.");
    } else if (Time::realtimeSinceStartup < noticeUntil_) {
        Show(noticeTitle_, noticeText_);
    } else if (view && view->activeSelf()) {
        view->SetActive(false);
    }
}

void SaveBanner::Notice(const std::string& heading, const std::string& text) {
    noticeTitle_ = heading;
    noticeText_ = text;
    noticeUntil_ = Time::realtimeSinceStartup + kNoticeSeconds;
    // Wakes the loop when it is time to take the notice down.
    Invoke([] {}, static_cast<float>(kNoticeSeconds), true);
}

void SaveBanner::Show(const std::string& heading, const std::string& text) {
    if (!view) return;
    if (!view->activeSelf()) view->SetActive(true);
    // Show runs each frame while there is something to say, so text is assigned only when it
    // differs.
    if (title->text != heading) title->text = heading;
    if (body->text != text) body->text = text;
}

}  // namespace q
