#include "services/RewardUIController.h"

#include <algorithm>
#include <memory>
#include <string>

#include "audio/SoundController.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Text.h"
#include "kit/DataManager.h"
#include "kit/PopupQueue.h"
#include "sdk/PressShield.h"
#include "services/AnalyticsManager.h"
#include "services/RewardBurstAnimation.h"

namespace q {
namespace {
SoundController* Sound() { return SoundController::Sound; }
void SetActive(GameObject* o, bool v) {
    if (o) o->SetActive(v);
}
}  // namespace

void RewardUIController::Reward(int rewardValue) {
    // A second reward during a presentation is dropped, not queued.
    if (isRewarding) return;
    StartRoutine(Present(this, rewardValue));
}

Subscription RewardUIController::Show(GameObject* popup, GameObject* backdrop, int reward,
                                      std::function<void()> onClosed) {
    auto* owner = popup ? popup->GetComponent<RewardUIController>() : nullptr;
    if (!owner) return {};
    // A reward that arrives over another popup (quit, settings, a menu) waits until that one has closed; one
    // that never gets its turn is paid when the popup goes.
    owner->queued_.push_back(reward);
    auto shown = std::make_shared<bool>(false);
    PopupQueue::Show(kPopupName,
                     [popupHandle = ObjectHandle(popup), backdropHandle = ObjectHandle(backdrop), reward, shown] {
                         GameObject* p = popupHandle.Get();
                         auto* controller = p ? p->GetComponent<RewardUIController>() : nullptr;
                         if (!controller) {
                             PopupQueue::Closed(kPopupName);
                             return;
                         }
                         auto& queued = controller->queued_;
                         if (auto it = std::find(queued.begin(), queued.end(), reward); it != queued.end())
                             queued.erase(it);
                         *shown = true;
                         p->SetActive(true);
                         if (GameObject* b = backdropHandle.Get()) b->SetActive(true);
                         controller->Reward(reward);
                     });
    // Every reward popup's closing is announced to all listeners: this one answers only its own.
    return SubscribeClosed([shown, onClosed = std::move(onClosed)] {
        if (!*shown) return;
        *shown = false;
        if (onClosed) onClosed();
    });
}

void RewardUIController::Hide(GameObject* popup, GameObject* backdrop) {
    if (backdrop) backdrop->SetActive(false);
    if (popup)
        if (auto* controller = popup->GetComponent<RewardUIController>()) controller->Close();
}

void RewardUIController::Close() {
    if (isRewarding) return;
    gameObject->SetActive(false);
    RewardUIClosed.Invoke();
    if (Sound()) Sound()->ClickBtn();
    SetActive(rewardUIBG, false);
    PopupQueue::Closed(kPopupName);
}

void RewardUIController::Credit() {
    if (credited_) return;
    credited_ = true;
    Pay(pending_);
}

void RewardUIController::Pay(int amount) {
    if (AnalyticsManager::Instance) AnalyticsManager::Instance->TrackFreeCoin(amount);
    if (DataManager::Instance) DataManager::Instance->AddCoins(amount, CoinSource::Gift);
}

void RewardUIController::OnDestroy() {
    for (int amount : queued_) Pay(amount);
    queued_.clear();
}

void RewardUIController::OnDisable() {
    // A presentation cut short (its object switched off or destroyed) still pays what it was given, once.
    Credit();
    // An interrupted presentation does not reach step 8, so the lock is released here; otherwise
    // Reward and Close would keep refusing.
    isRewarding = false;
}

Routine RewardUIController::Present(RewardUIController* self, int rewardValue) {
    // 1. Locked from here until step 8.
    if (RewardUIOpened.Count() > 0) RewardUIOpened.Invoke();
    self->isRewarding = true;
    self->pending_ = rewardValue;
    // From here on the amount is owed: switching the popup off before step 6 pays it through
    // OnDisable.
    self->credited_ = false;
    SetActive(self->congratsText, false);
    SetActive(self->reward, false);
    SetActive(self->sunburst, false);
    Transform* box = self->animatedGiftBox;
    if (box) box->gameObject->SetActive(true);
    double start = Time::timeAsDouble;

    // 2. Shake.
    while (Time::timeAsDouble - start < 2.0 - kTimeEpsilon) {
        if (box) {
            box->localEulerAngles = {0, 0, Random::Range(-10.f, 10.f)};
            box->localScale = {Random::Range(0.9f, 1.3f), Random::Range(0.9f, 1.3f), Random::Range(0.9f, 1.3f)};
        }
        if (Sound()) Sound()->OpenGift();
        co_await Wait::Seconds(0.07);
    }

    // 3. Swell towards twenty times the size; the phase ends at three quarters of the way.
    start = Time::timeAsDouble;
    // Starts from the random scale the last shake left, so the box does not jump.
    Vector3 from = box ? box->localScale : Vector3{1, 1, 1};
    while (Time::timeAsDouble - start < 0.15 - kTimeEpsilon) {
        // Divides by 0.2 s while the loop ends at 0.15 s, so t stays at about 0.75 or less. From a
        // scale of 1 that is at most about 1 + 0.75 * 19 = 15.25.
        float t = std::clamp(static_cast<float>((Time::timeAsDouble - start) / 0.2), 0.f, 1.f);
        if (box) box->localScale = Vector3::Lerp(from, {20, 20, 20}, t);
        if (Sound()) Sound()->OpenGiftEnd();
        co_await Wait::NextFrame();
    }

    // 4.
    if (box) box->gameObject->SetActive(false);
    SetActive(self->reward, true);
    SetActive(self->coinIcon, true);

    // 5. One number a frame.
    for (int i = 1; i <= rewardValue; ++i) {
        // The count takes as many frames as there are coins, 50 frames for 50, and the credit
        // waits for it. An amount of zero skips the loop.
        if (self->rewardText) self->rewardText->text = std::to_string(i);
        co_await Wait::NextFrame();
    }

    // 6. The one credit of this presentation.
    self->Credit();
    co_await Wait::Seconds(0.2);

    // 7. Celebrate.
    if (Sound()) Sound()->CallBackSuccess();
    SetActive(self->congratsText, true);
    SetActive(self->sunburst, true);
    if (auto* burst = World::FindObjectOfType<RewardBurstAnimation>()) burst->ShowStartAnimation();
    if (self->animateReward && self->reward)
        if (auto* anim = self->reward->GetComponent<Animator>()) anim->SetTrigger("Reward");
    co_await Wait::Seconds(1);

    // 8. Closable from now on.
    self->isRewarding = false;
    co_await Wait::Seconds(1);

    // 9. Closed by itself: a press meant for the popup must not land on the home screen.
    if (self->gameObject->activeSelf()) {
        // Raised before the popup disappears, so there is no gap in which a press could reach what
        // lies behind.
        RaisePressShield();
        self->Close();
    }
}

}  // namespace q
