#pragma once
// Renders the synthesised layers of a score: oscillators and noise through envelopes and swept filters,
// with a shared reverb send.
#include "AudioBuffer.h"
#include "Score.h"

namespace qaudio {

class LayerSynth {
public:
    explicit LayerSynth(const Score& score) : score(score) {}
    // Adds every layer into a buffer of `frames` frames (sounds past the end are cut; the caller sizes it).
    AudioBuffer Render(size_t frames) const;
    // End of the last layer in seconds.
    double End() const;

private:
    void RenderOne(const Layer& layer, int repeat, AudioBuffer& dry, AudioBuffer& send) const;
    const Score& score;
};

}  // namespace qaudio
