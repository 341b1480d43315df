#pragma once
// Plays the sampled voices of a score through FluidSynth with a General MIDI sound font.
#include <string>

#include "AudioBuffer.h"
#include "Score.h"

namespace qaudio {

class FluidRenderer {
public:
    FluidRenderer(const Score& score, std::string soundFont) : score(score), soundFont(std::move(soundFont)) {}
    AudioBuffer Render(size_t frames) const;
    // Seconds until the last key is released.
    double End() const;

private:
    const Score& score;
    std::string soundFont;
};

}  // namespace qaudio
