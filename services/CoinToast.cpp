#include "services/CoinToast.h"

#include <algorithm>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/tween/Ease.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kit/UiKit.h"

namespace q {
namespace {
constexpr int kSortingOrder = 1500;  // over the scene-entry transition, under the advert panel
constexpr float kPopIn = 0.3f, kHold = 1.6f, kRise = 0.6f;
constexpr float kRiseBy = 90;
// From the top edge: under the balance plate (it rises into it), or under the coin shop's packs.
float RestY(ToastSpot spot) { return spot == ToastSpot::UnderBalance ? -200 : -860; }

class CoinToast : public Behaviour {
public:
    CanvasGroup* group = nullptr;
    Transform* body = nullptr;
    float restY = 0;

    void Start() override { StartRoutine(Play(this)); }

private:
    // A routine due every frame, so a window that sleeps while nothing moves keeps drawing the toast.
    static Routine Play(CoinToast* self) {
        const double start = Time::realtimeSinceStartup;
        for (;;) {
            const float t = static_cast<float>(Time::realtimeSinceStartup - start);
            if (t >= kPopIn + kHold + kRise) break;
            const float pop = EaseEvaluate(Ease::OutBack, std::min(t / kPopIn, 1.f));
            const float rise = std::clamp((t - kPopIn - kHold) / kRise, 0.f, 1.f);
            self->body->localScale = {pop, pop, 1};
            self->body->anchoredPosition = {0, self->restY + kRiseBy * EaseEvaluate(Ease::InQuad, rise)};
            self->group->alpha = 1 - rise;
            co_await Wait::NextFrame();
        }
        Destroy(self->gameObject);
    }
};

// The pill, popped in and played out; returns its body for the content.
GameObject* Toast(ToastSpot spot, float width) {
    auto* root = ui::Canvas("CoinToast", kSortingOrder);
    DontDestroyOnLoad(root);
    auto* group = root->AddComponent<CanvasGroup>();
    group->interactable = false;
    group->blocksRaycasts = false;
    auto* body = ui::Box(root, "CoinToastBody", ui::kTop, {0, RestY(spot)}, {width, 120});
    ui::Picture(body, "Pill", "countdown_pill", ui::kCenter, {0, 0}, {width, 120}, true)->color = {0, 0, 0, 0.7f};
    body->transform->localScale = {0, 0, 1};
    auto* toast = root->AddComponent<CoinToast>();
    toast->group = group;
    toast->body = body->transform;
    toast->restY = RestY(spot);
    return body;
}
}  // namespace

void ShowCoinGrant(int amount, ToastSpot spot) {
    GameObject* body = Toast(spot, 420);
    ui::Picture(body, "Coin", "coin", ui::kLeft, {24, 0}, {92, 92})->preserveAspect = true;
    auto* label = ui::Label(body, "TxtCoinGrant", "+" + std::to_string(amount), ui::kLeft, {130, 0}, {270, 110}, 84,
                            ui::kGoldLight, TextAnchor::MiddleCenter);
    label->effect = Text::Effect::Shadow;
}

void ShowNotice(const std::string& text) {
    GameObject* body = Toast(ToastSpot::UnderBalance, 820);
    auto* label =
        ui::Label(body, "TxtNotice", text, ui::kCenter, {0, 0}, {780, 100}, 44, ui::kText, TextAnchor::MiddleCenter);
    label->effect = Text::Effect::Shadow;
}

}  // namespace q
