#pragma once
// The stake on the felt: a small stack of chips that adds up to the bet (largest chips first, at most a
// handful) with the number under it. Hidden while there is no stake or the bet bar stands open over it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Behaviour.h"

namespace q {

class Image;
class Text;

class StakeChips : public Behaviour {
public:
    static constexpr int kMaxChips = 6;
    std::array<Image*, kMaxChips> chips{};  // bottom of the stack first
    Text* amount = nullptr;
    GameObject* stack = nullptr;  // shown and hidden as a whole

    void Update() override;

    // The chip sprites that make up `stake`, bottom first; a stake past what kMaxChips chips can hold shows
    // kMaxChips of the largest. Empty for a stake below 1.
    static std::vector<std::string> ChipsFor(int32_t stake);

private:
    int32_t shown_ = -1;
};

}  // namespace q
