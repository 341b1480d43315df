#pragma once
// A colour gradient: colour keys (with alpha) over 0..1, blended linearly, held outside the first and last key.
#include <initializer_list>
#include <vector>

#include "engine/Math.h"

namespace q {

struct GradientKey {
    Color color;
    float time = 0;
};

class Gradient {
public:
    Gradient() = default;
    Gradient(std::initializer_list<GradientKey> keys);

    // Kept sorted by time; a key at the time of an existing one replaces it.
    void AddKey(Color color, float time);
    const std::vector<GradientKey>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }

    // Colour at `t`; white for an empty gradient.
    Color Evaluate(float t) const;

private:
    std::vector<GradientKey> keys_;
};

}  // namespace q
