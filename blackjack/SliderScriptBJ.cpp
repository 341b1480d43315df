#include "blackjack/SliderScriptBJ.h"

#include <algorithm>
#include <climits>

#include "engine/Prefs.h"
#include "engine/Transform.h"
#include "engine/anim/Animator.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "kit/BetMath.h"
#include "kit/DataManager.h"

namespace q {
namespace {
int32_t Balance() { return DataManager::Instance ? DataManager::Instance->Coins() : 0; }
}  // namespace

bool ReadWholeNumber(const std::string& text, int64_t& out) {
    size_t a = text.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return false;
    size_t b = text.find_last_not_of(" \t\r\n");
    int64_t v = 0;
    for (size_t i = a; i <= b; ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        // Held at the limit after each digit, so v * 10 stays within 64 bits however long the text
        // is.
        if (v > INT32_MAX) v = INT32_MAX;
    }
    out = v;
    return true;
}

void SliderScriptBJ::Awake() {
    _sliderScipt = this;
    if (!slider) slider = gameObject->GetComponent<Slider>();
}

int32_t SliderScriptBJ::StoredBet() {
    // A stored value that is no bet (missing, below 1, damaged) gives the first visit's 1.
    const int stored = Prefs::GetInt(kBetKey, 1);
    const int32_t balance = Balance();
    if (stored < 1) return 1;
    // A stored 500 with 200 coins gives 200; with no coins the stored bet is kept as it is.
    return balance > 0 && stored > balance ? balance : stored;
}

void SliderScriptBJ::Start() {
    // The fields come from the scene builder, after the object was made.
    _sliderScipt = this;
    if (!slider) slider = gameObject->GetComponent<Slider>();
    if (BetTex) BetTex->text = std::to_string(StoredBet());
    if (subscribed_) return;
    subscribed_ = true;
    if (slider) slider->onValueChanged.Add([this](float) { OnValueChange(); });
    if (inputField) inputField->onEndEdit.Add([this](const std::string&) { OnValueChangeInputField(); });
}

void SliderScriptBJ::Update() {
    if (MoneyTex) MoneyTex->text = std::to_string(Balance());
}

void SliderScriptBJ::OnDestroy() {
    if (_sliderScipt == this) _sliderScipt = nullptr;
}

bool SliderScriptBJ::IsOpen() const { return parentSlider && parentSlider->localScale.y > 0.9f; }

int32_t SliderScriptBJ::Bet() const {
    int64_t v = 0;
    if (!BetTex || !ReadWholeNumber(BetTex->text, v)) return 0;
    return static_cast<int32_t>(v);
}

void SliderScriptBJ::SetBet(int32_t bet) {
    if (BetTex) BetTex->text = std::to_string(bet);
    // A bet below 1 is shown but not stored. The default of 0 differs from each storable bet, so a
    // missing key gets written.
    if (bet >= 1 && Prefs::GetInt(kBetKey, 0) != bet) Prefs::SetInt(kBetKey, bet);
}

void SliderScriptBJ::OnValueChange() {
    const float value = slider ? slider->value() : 0.f;
    // Stepped in magnitude (1, 2, 5, 10 ...), so a small bet is as easy to reach as the whole balance.
    const int32_t bet = BetAt(value, Balance());
    if (slider) slider->scrollStep = 1.f / static_cast<float>(std::max<size_t>(1, BetSteps(Balance()).size() - 1));
    if (inputField) inputField->SetTextWithoutNotify(std::to_string(bet));
    SetBet(bet);
}

void SliderScriptBJ::ApplyTyped(const std::string& text) {
    int64_t v = 0;
    if (!ReadWholeNumber(text, v)) return;  // not a number: slider and bet stay
    const int32_t balance = Balance();
    if (v < 1) v = 1;
    if (v > balance) v = balance;
    if (slider) slider->SetValue(SliderPosition(static_cast<int32_t>(v), balance));
    // The slider stops at its steps: the exact amount is written again after it has moved.
    if (inputField) inputField->SetTextWithoutNotify(std::to_string(v));
    SetBet(static_cast<int32_t>(v));
}

void SliderScriptBJ::OnValueChangeInputField() { ApplyTyped(inputField ? inputField->text() : std::string()); }

void SliderScriptBJ::ChangeSliderValue() { ApplyTyped(BetTex ? BetTex->text : std::string()); }

void SliderScriptBJ::ClickBet() {
    const int32_t balance = Balance();
    if (balance <= 0 || Bet() <= 0 || !parentSlider) return;
    if (Bet() > balance) SetBet(balance);
    Animator* anim = parentSlider->gameObject->GetComponent<Animator>();
    // Only a fully shut bar opens; one part way open is played shut.
    if (parentSlider->localScale.y == 0.f) {
        ChangeSliderValue();  // the slider stands where the bet is
        if (inputField && BetTex) inputField->SetTextWithoutNotify(BetTex->text);
        if (anim) anim->Play("down up");
    } else {
        if (anim) anim->Play("up down");
    }
}

}  // namespace q
