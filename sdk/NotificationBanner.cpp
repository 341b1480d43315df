// Shows a notification that falls due while the game runs: a banner at the top of the screen for a few
// seconds. It wakes the frame loop when the next one is due, so a still screen still gets it.
#include <string>

#include "engine/Behaviour.h"
#include "engine/Clock.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/LocalNotifications.h"

namespace q {
namespace {
constexpr float kBannerSeconds = 4;

// Takes a banner down after its time.
class BannerTimer : public Behaviour {
public:
    // The timer sits on the banner's own object, so when it fires it removes the frame, accent and
    // texts together.
    void Start() override {
        Invoke([this] { Destroy(gameObject); }, kBannerSeconds, true);
    }
};

// Lives on the permanent root object. Each Update takes what is due out of the schedule, shows it,
// and then arms a timer for the earliest notification left.
class NotificationBanner : public Behaviour {
public:
    void Update() override {
        double now = Clock::UnixSeconds();
        // TakeDue removes what it returns, so a notification is shown once. If several fall due
        // together, each Show replaces the banner before it and the last one stays.
        for (auto& n : LocalNotifications::TakeDue(now)) Show(n);
        // Wake the loop at the next due moment.
        double next = -1;
        // The schedule is not sorted by due time, so all of it is scanned; -1 means nothing was
        // found.
        for (const auto& n : LocalNotifications::Pending())
            if (next < 0 || n.dueUnixSeconds < next) next = n.dueUnixSeconds;
        // Arms a timer only when the earliest due time changes, not on every frame. At 100 with
        // entries due at 130 and 110, it arms one for 10 seconds. The delay is above zero because
        // TakeDue has just removed everything due by now.
        if (next >= 0 && next != wakeAt_) {
            wakeAt_ = next;
            CancelInvoke();
            // The callback is empty on purpose: the timer only has to wake the loop, and the
            // Update that follows shows the notification.
            Invoke([] {}, static_cast<float>(next - now), true);
        }
    }

private:
    void Show(const LocalNotification& n) {
        if (auto* old = World::Find("NotificationBannerView")) Destroy(old);
        auto* view = GameObject::Create("NotificationBannerView", gameObject);
        auto* t = view->transform;
        // Anchored and pivoted at the top centre, so the offset below leaves a gap of 24 between
        // the banner and the screen's edge.
        t->anchorMin = t->anchorMax = t->pivot = {0.5f, 1};
        t->anchoredPosition = {0, -24};
        t->sizeDelta = {1000, 160};
        auto* bg = view->AddComponent<Image>();
        bg->SetSprite("popup_frame");
        bg->type = Image::Type::Sliced;
        // No part of the banner is a raycast target, so presses go through to the screen below it.
        bg->raycastTarget = false;
        auto* accent = GameObject::Create("Accent", view);
        accent->transform->anchorMin = {0, 0};
        accent->transform->anchorMax = {0, 1};
        accent->transform->pivot = {0, 0.5f};
        accent->transform->anchoredPosition = {18, 0};
        // The anchors span the banner's full height, so -40 is relative to it: 160 - 40 gives a
        // bar 120 tall.
        accent->transform->sizeDelta = {12, -40};
        auto* bar = accent->AddComponent<Image>();
        // Channels are stored as 0 to 255 and drawn as 0 to 1.
        bar->color = {n.colorR / 255.f, n.colorG / 255.f, n.colorB / 255.f, n.colorA / 255.f};
        bar->raycastTarget = false;
        Line(view, "TxtNotificationTitle", n.title, 30, 48, "display", Color::Hex("#FFE58A"));
        Line(view, "TxtNotificationText", n.text, -32, 32, "text", Color::Hex("#FFFFFF"));
        view->AddComponent<BannerTimer>();
    }
    static void Line(GameObject* parent, const std::string& name, const std::string& s, float y, int size,
                     const char* font, Color color) {
        auto* o = GameObject::Create(name, parent);
        o->transform->anchoredPosition = {20, y};
        // The box is 16 taller than the font size. The title (48 at y 30) spans -2 to 62 and the
        // text (32 at y -32) spans -56 to -8, so they don't overlap.
        o->transform->sizeDelta = {900, static_cast<float>(size) + 16};
        auto* text = o->AddComponent<Text>();
        text->text = s;
        text->fontSize = size;
        text->font = font;
        text->color = color;
        text->alignment = TextAnchor::MiddleCenter;
        text->raycastTarget = false;
    }
    double wakeAt_ = -1;
};
}  // namespace

void InstallNotificationBanner() {
    // A second call does nothing; two roots would compete for the same due notifications.
    if (World::Find("NotificationBanner")) return;
    auto* root = GameObject::Create("NotificationBanner");
    root->transform->Stretch();
    // Above the leaderboard (900) and the purchase dialog (950), but below the press shield
    // (32000).
    root->AddComponent<Canvas>()->sortingOrder = 960;
    root->AddComponent<NotificationBanner>();
    DontDestroyOnLoad(root);
}

}  // namespace q
