/*
 * Keeps the slider, the typed amount and the bet held by Reward on one value. Slider moves go
 * through OnValueChange, which turns a position into a stepped bet; typed amounts and the opening
 * of the panel go through PlaceSlider, which works back from a bet to a position. Each path reads
 * the balance afresh, so the range follows it.
 */
#include "poker/SliderScript.h"

#include <algorithm>
#include <string>

#include "engine/Transform.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "kit/BetMath.h"
#include "kit/DataManager.h"
#include "poker/PokerMotion.h"
#include "poker/Reward.h"
#include "poker/RotateCard.h"

namespace q {
namespace {
int32_t Balance() { return DataManager::Instance ? DataManager::Instance->Coins() : 0; }
}  // namespace

void SliderScript::Start() {
    sliderScipt = this;
    if (!slider) slider = gameObject->GetComponent<Slider>();
    if (slider) slider->onValueChanged.Add([this](float v) { OnValueChange(v); });
    if (inputField) inputField->onEndEdit.Add([this](const std::string& t) { OnValueChangeInputField(t); });
}

void SliderScript::OnDestroy() {
    // A newer instance may already have registered itself; its pointer must survive this one's
    // destruction.
    if (sliderScipt == this) sliderScipt = nullptr;
}

bool SliderScript::IsOpen() const { return parentSlider && parentSlider->localScale.y > 0.9f; }

void SliderScript::ClickBet() {
    if (!RotateCard::rotateCard || RotateCard::rotateCard->st != StageDealAndDraw::deal || Balance() <= 0) return;
    if (!parentSlider) return;
    Animator* anim = FindAnimator(parentSlider->gameObject);
    // Only a fully shut panel opens: at a scale of 0.5, mid-animation, a click plays the closing
    // state.
    if (parentSlider->localScale.y == 0.f) {
        if (inputField && !inputField->text().empty()) ChangeSliderValue();
        if (inputField && Reward::reward && Reward::reward->txtShowBet)
            inputField->SetTextWithoutNotify(Reward::reward->txtShowBet->text);
        PlayState(anim, "down up");
    } else {
        PlayState(anim, "up down");
    }
}

void SliderScript::OnValueChange(float value) {
    int32_t balance = Balance();
    maxBet = static_cast<float>(balance);
    // Stepped in magnitude (1, 2, 5, 10 ...), so a small bet is as easy to reach as the whole balance.
    int32_t v = BetAt(value, balance);
    // One increment spans one gap between bet steps: 5 steps have 4 gaps, giving 0.25. The minimum
    // of 1 avoids a division by zero for a single step.
    if (slider) slider->scrollStep = 1.f / static_cast<float>(std::max<size_t>(1, BetSteps(balance).size() - 1));
    std::string text = std::to_string(v);
    if (inputField) inputField->SetTextWithoutNotify(text);
    if (Reward::reward) Reward::reward->SetBet(v);
}

void SliderScript::PlaceSlider(int32_t bet) {
    int32_t balance = Balance();
    if (slider) slider->SetValue(SliderPosition(bet, balance));
    // The slider is a float: the exact amount is written again after it has moved.
    if (inputField) inputField->SetTextWithoutNotify(std::to_string(bet));
    // Comes after the slider move, so the exact bet replaces a stepped one stored by
    // OnValueChange.
    if (Reward::reward) Reward::reward->SetBet(bet);
}

void SliderScript::OnValueChangeInputField(const std::string& text) {
    int32_t typed = 0;
    if (!ParseWholeNumber(text, typed)) {
        // Not a whole number, negative or beyond 32 bits: the bet stays and the field shows it again.
        if (inputField && Reward::reward && Reward::reward->txtShowBet)
            inputField->SetTextWithoutNotify(Reward::reward->txtShowBet->text);
        return;
    }
    PlaceSlider(ClampBet(typed, Balance()));
}

void SliderScript::ChangeSliderValue() {
    int32_t bet = Reward::reward ? Reward::reward->Bet() : 1;
    // The balance may have changed since the bet was set, so it is clamped again.
    PlaceSlider(ClampBet(bet, Balance()));
}

}  // namespace q
