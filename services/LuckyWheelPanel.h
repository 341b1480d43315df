#pragma once
// The lucky wheel of the home screen: its scene data (assets/data/wheel.json) and the builder that puts the
// wheel, its pointer and knots, and the two spin controls into the wheel panel.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace q {

class SpinWheelController;

struct WheelPrize {
    std::string label;
    int coins = 0;
    float weight = 1;
    Color color{1, 1, 1, 1};
};

struct WheelData {
    int spinCost = 100;
    double expectedValue = 0;  // as written beside the weights
    bool equalSlices = true;
    std::vector<WheelPrize> prizes;
    float minCycles = 2, maxCycles = 4, minTime = 3, maxTime = 4, speedUpTime = 0.2f, friction = 5;
    float selectorMaxAngle = 28, elasticDuration = 0.6f, elasticAmplitude = 0, elasticPeriod = 0.25f;
    float knockMin = 0.2f, knockMax = 1.0f;
    float timeCollectReward = 0.6f;

    // Coins a paid spin returns on average: sum of weight x coins over the sum of the weights.
    double ComputedExpectedValue() const;
};

// Reads and checks the wheel data; false with `error` naming the file and the field.
bool LoadWheelData(const std::string& path, WheelData& out, std::string& error);

// Builds the wheel into `holder` (the wheel panel's content area, about 800 x 720). Returns the controller,
// or nullptr (logged) when the wheel data cannot be used.
SpinWheelController* BuildLuckyWheelPanel(GameObject* holder);

}  // namespace q
