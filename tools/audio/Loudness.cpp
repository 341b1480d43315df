/*
 * Measures how loud a clip sounds as a single LUFS figure. Samples pass through two filters per
 * channel, their squares are summed across channels, and overlapping blocks of that power are
 * averaged in two gated passes. The second gate depends on the result of the first, so the order
 * is fixed.
 */
#include "Loudness.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qaudio {
namespace {

constexpr double Pi = 3.14159265358979323846;

// Coefficients are already divided by a0. The designers below fill the first five fields by
// position, leaving the two state values at zero; that state is why each channel needs its own
// pair of filters.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double Step(double x) {
        double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two stages of the K filter, designed for any rate from the analogue prototypes of BS.1770.
Biquad Shelf(double rate) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(Pi * f0 / rate), vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416), a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad HighPass(double rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(Pi * f0 / rate), a0 = 1.0 + k / q + k * k;
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

double ToLufs(double meanSquare) { return -0.691 + 10.0 * std::log10(meanSquare); }

}  // namespace

double IntegratedLoudness(const std::vector<const std::vector<float>*>& channels, double rate) {
    const double silence = -std::numeric_limits<double>::infinity();
    if (channels.empty() || channels[0]->empty() || rate <= 0) return silence;
    const size_t frames = channels[0]->size();

    // Squared K-weighted samples, summed over the channels.
    std::vector<double> power(frames, 0.0);
    for (const auto* ch : channels) {
        Biquad shelf = Shelf(rate), high = HighPass(rate);
        for (size_t i = 0; i < frames && i < ch->size(); ++i) {
            double y = high.Step(shelf.Step((*ch)[i]));
            power[i] += y * y;
        }
    }
    // Running totals make the power of a block one subtraction, however much the blocks overlap.
    std::vector<double> prefix(frames + 1, 0.0);
    for (size_t i = 0; i < frames; ++i) prefix[i + 1] = prefix[i] + power[i];

    // At 44100 Hz a block is 17640 frames and the step 4410. The step is at least 1 so the loop
    // below always advances.
    const size_t block = std::min(frames, static_cast<size_t>(std::lround(0.4 * rate)));
    const size_t step = std::max<size_t>(1, block / 4);
    std::vector<double> blocks;
    for (size_t start = 0; start + block <= frames; start += step)
        blocks.push_back((prefix[start + block] - prefix[start]) / static_cast<double>(block));

    // Averages power, not decibels, over the blocks louder than the gate; 0 means none passed.
    auto gatedMean = [&](double gate) {
        double sum = 0;
        size_t n = 0;
        for (double z : blocks)
            if (z > 0 && ToLufs(z) > gate) {
                sum += z;
                ++n;
            }
        return n ? sum / static_cast<double>(n) : 0.0;
    };
    double ungated = gatedMean(-70.0);
    if (ungated <= 0) return silence;
    // If the first pass gives -20 LUFS, only blocks above -30 count here, so quiet stretches do
    // not pull the figure down.
    double gated = gatedMean(ToLufs(ungated) - 10.0);
    return gated > 0 ? ToLufs(gated) : silence;
}

}  // namespace qaudio
