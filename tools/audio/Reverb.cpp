/*
 * Turns a stereo send into a wet stereo signal. For every frame the two channels are summed to
 * mono, fed to parallel combs whose outputs add up per side, then run through the all-passes one
 * after another. All filters are built anew inside Process, so no tail carries over from one call
 * to the next.
 */
#include "Reverb.h"

#include <array>
#include <vector>

namespace qaudio {

namespace {

struct Comb {
    explicit Comb(size_t size) : buffer(size, 0.0f) {}
    float Run(float in, float feedback, float damp) {
        float out = buffer[pos];
        // A low-pass inside the feedback loop, so highs fade sooner than lows; damp 0 feeds out
        // back unfiltered.
        store = out * (1 - damp) + store * damp;
        buffer[pos] = in + store * feedback;
        pos = (pos + 1) % buffer.size();
        return out;
    }
    std::vector<float> buffer;
    size_t pos = 0;
    float store = 0;
};

struct AllPass {
    explicit AllPass(size_t size) : buffer(size, 0.0f) {}
    float Run(float in) {
        float held = buffer[pos];
        float out = held - in;
        buffer[pos] = in + held * 0.5f;
        pos = (pos + 1) % buffer.size();
        return out;
    }
    std::vector<float> buffer;
    size_t pos = 0;
};

constexpr std::array<size_t, 8> CombTuning = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<size_t, 4> AllPassTuning = {556, 441, 341, 225};
constexpr size_t StereoSpread = 23;

}  // namespace

// A roomSize of 0 to 1 gives feedback 0.7 to 0.98; it must stay below 1 or the combs never die
// away.
Reverb::Reverb(double roomSize, double damping, double width_)
    : feedback(roomSize * 0.28 + 0.7), damp(damping * 0.4), width(width_) {}

AudioBuffer Reverb::Process(const AudioBuffer& send) const {
    std::vector<Comb> combL, combR;
    std::vector<AllPass> allL, allR;
    for (size_t t : CombTuning) {
        combL.emplace_back(t);
        combR.emplace_back(t + StereoSpread);
    }
    for (size_t t : AllPassTuning) {
        allL.emplace_back(t);
        allR.emplace_back(t + StereoSpread);
    }
    AudioBuffer out(send.Frames());
    float fb = static_cast<float>(feedback), dm = static_cast<float>(damp);
    // Width 0.8 gives 0.9 own side and 0.1 other side; width 0 gives 0.5 each, which is mono.
    float wet1 = static_cast<float>(width / 2 + 0.5), wet2 = static_cast<float>((1 - width) / 2);
    for (size_t i = 0; i < send.Frames(); ++i) {
        float in = (send.left[i] + send.right[i]) * 0.015f;
        float l = 0, r = 0;
        for (size_t c = 0; c < combL.size(); ++c) {
            l += combL[c].Run(in, fb, dm);
            r += combR[c].Run(in, fb, dm);
        }
        for (size_t a = 0; a < allL.size(); ++a) {
            l = allL[a].Run(l);
            r = allR[a].Run(r);
        }
        out.left[i] = (l * wet1 + r * wet2) * 3.0f;
        out.right[i] = (r * wet1 + l * wet2) * 3.0f;
    }
    return out;
}

}  // namespace qaudio
