#include "sdk/AdvertPanel.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/AdvertSdk.h"
#include "sdk/PanelKit.h"
#include "sdk/PressShield.h"

namespace q {
namespace {
constexpr int kSortingOrder = 30000;  // above every scene, the leaderboard and transitions

// Everything else on screen stops taking input while an advert plays (pointer input is stopped by the
// panel itself; this also keeps keyboard-driven and scripted presses out).
class InputLock {
public:
    void Lock(const GameObject* except) {
        for (auto& r : World::Roots()) {
            GameObject* root = r.get();
            if (root == except || root->destroyed() || !root->transform->isRect()) continue;
            auto* g = root->GetComponent<CanvasGroup>();
            bool added = !g;
            if (added) g = root->AddComponent<CanvasGroup>();
            held_.push_back({ObjectHandle(root), added ? true : g->interactable, added ? false : g->enabled()});
            g->SetEnabled(true);
            g->interactable = false;
        }
    }
    void Unlock() {
        for (auto& h : held_) {
            GameObject* root = h.root.Get();
            if (!root) continue;
            if (auto* g = root->GetComponent<CanvasGroup>()) {
                g->interactable = h.interactable;
                g->SetEnabled(h.enabled);
            }
        }
        held_.clear();
    }

private:
    struct Held {
        ObjectHandle root;
        bool interactable;
        bool enabled;
    };
    std::vector<Held> held_;
};

class AdvertPlayer : public Behaviour {
public:
    Text* countdown = nullptr;
    double seconds = 0;
    bool rewarded = false;
    InputLock lock;

    void Start() override { StartRoutine(Play(this)); }
    void Close(AdvertResult r) {
        if (closed_) return;
        closed_ = true;
        lock.Unlock();
        Destroy(gameObject);
        AdvertSdk::End(r);
    }
    void OnDestroy() override {
        // Taken down by something else (never by a scene change: the panel survives those).
        if (!closed_) {
            closed_ = true;
            lock.Unlock();
            AdvertSdk::End(AdvertResult::Skipped);
        }
    }

private:
    // The label redraws once a second, so the frame loop may sleep in between.
    static Routine Play(AdvertPlayer* self) {
        double end = Time::realtimeSinceStartup + self->seconds;
        while (true) {
            double left = end - Time::realtimeSinceStartup;
            if (left <= kTimeEpsilon) break;
            double whole = std::ceil(left - kTimeEpsilon);
            self->countdown->text =
                (self->rewarded ? "REWARD IN " : "ENDS IN ") + std::to_string(static_cast<int>(whole));
            co_await Wait::Realtime(left - (whole - 1));
        }
        // Closed by itself: the press the player aimed at the close control must not reach the game.
        RaisePressShield();
        self->Close(AdvertResult::Finished);
    }
    bool closed_ = false;
};

void Present(const std::string& placement, double seconds) {
    using panel::Box;
    using panel::Label;
    auto* root = GameObject::Create("AdvertPanel");
    root->transform->Stretch();
    root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
    DontDestroyOnLoad(root);

    // Opaque and a raycast target over the whole canvas: the game behind sees nothing and gets no pointer.
    auto* shade = root->AddComponent<Image>();
    shade->color = Color::Hex("#05091A");

    const Color gold = Color::Hex("#FFE58A"), white = Color::Hex("#FFFFFF"), grey = Color::Hex("#B8C4D9");
    auto* frame = Box(root, "AdvertFrame", {0.5f, 0.5f}, {0, 0}, {1200, 760});
    auto* img = frame->AddComponent<Image>();
    img->SetSprite("panel");
    img->type = Image::Type::Sliced;
    img->raycastTarget = false;
    bool rewarded = placement == "rewardedVideo";
    Label(frame, "TxtAdTitle", "ADVERTISEMENT", {0, 290}, {1100, 100}, 72, gold);
    Label(frame, "TxtAdPlacement", rewarded ? "Watch a video for free coins" : "The game goes on in a moment", {0, 200},
          {1100, 60}, 40, grey, "text");
    auto* logo = Box(frame, "AdLogo", {0.5f, 0.5f}, {0, 40}, {660, 200})->AddComponent<Image>();
    logo->SetSprite("logo");
    logo->preserveAspect = true;
    logo->raycastTarget = false;
    Label(frame, "TxtAdBody", "Four casino games, one wallet. Play free every day!", {0, -110}, {1100, 60}, 40, white,
          "text");
    auto* countdown = Label(frame, "TxtAdCountdown", "", {0, -250}, {1100, 90}, 64, gold);
    countdown->text = (rewarded ? "REWARD IN " : "ENDS IN ") + std::to_string(static_cast<int>(std::ceil(seconds)));

    // On the frame's corner, in the band between the top bars and the scenes' controls (the tiles, the table's
    // buttons), so a press meant for it never lands on a control of the screen below.
    auto* close = Box(frame, "BtnCloseAd", {1, 1}, {-4, 36}, {112, 112});
    auto* cimg = close->AddComponent<Image>();
    cimg->SetSprite("icon_close");
    auto* button = close->AddComponent<Button>();
    button->targetGraphic = cimg;

    auto* player = root->AddComponent<AdvertPlayer>();
    player->countdown = countdown;
    player->seconds = seconds;
    player->rewarded = rewarded;
    player->lock.Lock(root);
    button->onClick.Add([player] { player->Close(AdvertResult::Skipped); });
}
}  // namespace

void InstallAdvertPanel() { AdvertSdk::SetPresenter(Present); }

}  // namespace q
