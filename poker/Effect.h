#pragma once
// A spinning decoration: turns its object about its own forward axis by `angle` degrees each frame.
#include "engine/Behaviour.h"

namespace q {

enum class kindEffect : int { none = 0, alpha, rotation };

class Effect : public Behaviour {
public:
    q::kindEffect kindEffect = q::kindEffect::none;  // kept for the scene data; the spin ignores it
    float angle = 5;
    void Update() override;
};

}  // namespace q
