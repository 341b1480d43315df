#pragma once
// The blackjack bet bar: a slider that picks the bet as a share of the balance and a field to type it, both
// writing the bet text the table settles with, and the balance text kept up to date every frame.
#include <cstdint>
#include <string>

#include "engine/Behaviour.h"

namespace q {

class InputField;
class Slider;
class Text;
class Transform;

class SliderScriptBJ : public Behaviour {
public:
    Slider* slider = nullptr;
    InputField* inputField = nullptr;
    Transform* parentSlider = nullptr;  // vertical scale 0 when shut; played "down up" / "up down"
    static inline SliderScriptBJ* _sliderScipt = nullptr;
    Text* BetTex = nullptr;
    Text* MoneyTex = nullptr;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OnValueChange();
    void OnValueChangeInputField();
    void ChangeSliderValue();
    void ClickBet();

    static constexpr const char* kBetKey = "BLACKJACK_BET";  // the bet, kept between visits

    bool IsOpen() const;  // the table closes a bar that stands more than 0.9 open
    // The bet text as a number; 0 when it holds none.
    int32_t Bet() const;
    void SetBet(int32_t bet);

private:
    static int32_t StoredBet();
    void ApplyTyped(const std::string& text);
    bool subscribed_ = false;
};

// Whole numbers of plain digits, read as the table reads its texts; false for anything else. Values past
// the 32-bit range are held at its limit.
bool ReadWholeNumber(const std::string& text, int64_t& out);

}  // namespace q
