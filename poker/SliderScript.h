#pragma once
// The bet slider panel: a slider from 0 to the balance and a typed amount, both writing the bet label.
#include "engine/Behaviour.h"

namespace q {

class InputField;
class Slider;
class Transform;

class SliderScript : public Behaviour {
public:
    Slider* slider = nullptr;
    float maxBet = 0;
    InputField* inputField = nullptr;
    Transform* parentSlider = nullptr;  // closed while its vertical scale is 0
    static inline SliderScript* sliderScipt = nullptr;

    void Start() override;
    void OnDestroy() override;

    void ClickBet();
    void OnValueChange(float value);
    void OnValueChangeInputField(const std::string& text);
    void ChangeSliderValue();

    bool IsOpen() const;  // the deal press closes a panel that stands more than 0.9 open

private:
    void PlaceSlider(int32_t bet);
};

}  // namespace q
