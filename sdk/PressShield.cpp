/*
 * Covers the screen with one invisible layer that catches presses for a short real-time span.
 * RaisePressShield creates the layer if none is live and then extends it. Each extension starts
 * its own routine, and the one holding the latest end time removes the layer.
 */
#include "sdk/PressShield.h"

#include "engine/Behaviour.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace q {
namespace {
constexpr int kSortingOrder = 32000;  // above the advert panel and every scene

class PressShield : public Behaviour {
public:
    static inline PressShield* live = nullptr;
    double until = 0;

    void Awake() override { live = this; }
    void OnDestroy() override {
        // An old shield destroyed late must not clear the pointer to a newer one.
        if (live == this) live = nullptr;
    }
    void Extend(double seconds) {
        const double end = Time::realtimeSinceStartup + seconds;
        if (end <= until) return;
        until = end;
        StartRoutine(Lower(this, end));
    }

private:
    static Routine Lower(PressShield* self, double end) {
        co_await Wait::Realtime(end - Time::realtimeSinceStartup);
        // Raised at 10.0 and again at 10.2 for 0.4 seconds each, until is 10.6. The first routine
        // wakes at 10.4 and leaves the shield up; the second takes it down.
        if (self->until <= end) Destroy(self->gameObject);  // a later close extended it otherwise
    }
};
}  // namespace

void RaisePressShield(double seconds) {
    if (!PressShield::live) {
        auto* root = GameObject::Create("PressShield");
        root->transform->Stretch();
        root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
        DontDestroyOnLoad(root);
        auto* catcher = root->AddComponent<Image>();
        catcher->color = {0, 0, 0, 0};  // unseen, but a raycast target over the whole screen
        catcher->raycastTarget = true;
        // Awake has to set live during this call, because the line after the block uses it.
        root->AddComponent<PressShield>();
    }
    PressShield::live->Extend(seconds);
}

bool PressShieldUp() { return PressShield::live != nullptr; }

}  // namespace q
