#pragma once
// The quick-play controls of a slot scene: auto play for 10, 25, 50 spins or until stopped (it stops by
// itself on a feature or a big win when the player asks so), STOP that is honoured in free spins too, and
// the stored TURBO switch.
#include <cstdint>

#include "engine/Behaviour.h"

namespace q {

class Button;
class CustomSlot;
class Text;

class SlotPlayControls : public Behaviour {
public:
    static constexpr const char* kTurboKey = "SLOT_TURBO";
    static constexpr const char* kStopOnFeatureKey = "SLOT_AUTO_STOP_ON_FEATURE";

    CustomSlot* slot = nullptr;
    CustomSlot* bonusSlot = nullptr;  // follows the turbo switch too
    Text* autoLabel = nullptr;
    GameObject* chooser = nullptr;  // the spin counts, opened by AUTO
    Text* stopOnFeatureLabel = nullptr;
    Text* turboLabel = nullptr;
    Button* turboButton = nullptr;

    // Subscribes to the machine and applies the stored settings (call once the fields are set).
    void Bind();
    void Update() override;

    // AUTO: opens the counts while auto play is off, stops it while it runs.
    void PressAuto();
    void CloseChooser();
    // Starts auto play for `spins` paid spins; 0 plays until stopped.
    void Choose(int32_t spins);
    // Stops auto play; during free spins the remaining ones wait for SPIN.
    void Stop();
    bool IsRunning() const;
    int32_t remaining() const { return remaining_; }

    void ToggleStopOnFeature();
    bool stopOnFeature() const { return stopOnFeature_; }
    void ToggleTurbo();
    bool turbo() const { return turbo_; }

    // A feature started or a big win landed: auto play ends there when the player chose so.
    void OnFeature();

private:
    void ApplyTurbo();
    void RefreshLabels();
    int32_t remaining_ = 0;  // paid spins left; 0 with auto play on means until stopped
    bool stopOnFeature_ = true;
    bool turbo_ = false;
};

}  // namespace q
