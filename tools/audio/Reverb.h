#pragma once
// A small plate-like reverb (parallel damped combs into series all-passes per side) for the synthesised layers.
#include "AudioBuffer.h"

namespace qaudio {

class Reverb {
public:
    Reverb(double roomSize, double damping, double width);
    // Returns the wet signal of a (mono-summed) send bus.
    AudioBuffer Process(const AudioBuffer& send) const;

private:
    double feedback, damp, width;
};

}  // namespace qaudio
