/*
 * Synthesises the layers of a score sample by sample. Render calls RenderOne for each repeat of
 * each layer, which adds its sound to a dry buffer and, for wet layers, a scaled copy to a send
 * buffer; the send then passes once through a shared reverb and is mixed back. Inside RenderOne a
 * sample goes from oscillator or noise through the filter, then envelope and gain, then panning.
 * Oscillator phases, noise state and filter memory belong to one repeat and start afresh for the
 * next.
 */
#include "LayerSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "Reverb.h"

namespace qaudio {

namespace {

constexpr double TwoPi = 2.0 * std::numbers::pi;

// Band-limited step correction so square and saw edges do not alias into whistles.
double PolyBlep(double t, double dt) {
    // Both t and dt are in cycles, and the result is nonzero only within one sample of the wrap.
    // At t = 0 it is -1, so the saw there becomes -1 - (-1) = 0, midway through its jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double Oscillator(Wave wave, double phase, double dt) {
    switch (wave) {
        case Wave::Sine:
            return std::sin(TwoPi * phase);
        case Wave::Triangle:
            return 1.0 - 4.0 * std::abs(phase - 0.5);
        case Wave::Saw:
            return 2.0 * phase - 1.0 - PolyBlep(phase, dt);
        case Wave::Square: {
            double v = phase < 0.5 ? 1.0 : -1.0;
            v += PolyBlep(phase, dt);
            // The square rises at phase 0 and falls at 0.5, so the second correction is shifted by
            // half a cycle and has the opposite sign.
            v -= PolyBlep(std::fmod(phase + 0.5, 1.0), dt);
            return v;
        }
        default:
            return 0.0;
    }
}

// Zero-delay state-variable filter; coefficients follow the swept cutoff every sample.
struct Svf {
    // Integrator memory carried from sample to sample; sharing one filter between sounds would mix
    // their histories.
    double ic1 = 0, ic2 = 0;
    double Run(double v0, double cutoff, double q, FilterKind kind) {
        // The tangent below grows without bound at half the sample rate, so the cutoff stops at
        // 19845 Hz.
        double fc = std::min(cutoff, SampleRate * 0.45);
        double g = std::tan(std::numbers::pi * fc / SampleRate);
        double k = 1.0 / q;
        double a1 = 1.0 / (1.0 + g * (g + k));
        double a2 = g * a1;
        double a3 = g * a2;
        double v3 = v0 - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        switch (kind) {
            case FilterKind::LowPass:
                return v2;
            case FilterKind::HighPass:
                return v0 - k * v1 - v2;
            case FilterKind::BandPass:
                return v1 * k;  // unity gain at the centre
            default:
                return v0;
        }
    }
};

// Moves by equal ratios rather than equal differences: from 100 to 400, the halfway point is 200.
// Both ends must be above zero.
double Sweep(double from, double to, double progress) { return from * std::pow(to / from, progress); }

}  // namespace

// Counts the full jitter, so this is an upper bound. With at 1, three repeats every 0.5, no jitter
// and dur 0.2, the end is 2.2 s.
double LayerSynth::End() const {
    double end = 0;
    for (const auto& l : score.layers) end = std::max(end, l.at + (l.repeat - 1) * l.every + l.jitter + l.dur);
    return end;
}

AudioBuffer LayerSynth::Render(size_t frames) const {
    AudioBuffer dry(frames), send(frames);
    for (const auto& layer : score.layers)
        for (int r = 0; r < layer.repeat; ++r) RenderOne(layer, r, dry, send);
    bool anyWet = std::any_of(score.layers.begin(), score.layers.end(), [](const Layer& l) { return l.wet > 0; });
    if (anyWet) {
        Reverb reverb(score.roomSize, score.damping, score.width);
        dry.Mix(reverb.Process(send), static_cast<float>(score.reverbLevel));
    }
    return dry;
}

void LayerSynth::RenderOne(const Layer& l, int repeat, AudioBuffer& dry, AudioBuffer& send) const {
    // Each repeat has its own seed, so its noise differs from its neighbours yet stays the same
    // between runs, whatever other layers the score holds.
    std::mt19937 rng(l.seed * 131u + static_cast<unsigned>(repeat));
    std::uniform_real_distribution<double> uni(-1.0, 1.0);
    double onset = l.at + repeat * l.every + (l.jitter > 0 ? l.jitter * uni(rng) : 0.0);
    onset = std::max(0.0, onset);
    // The step is in semitones and the fade in decibels, both counted per repeat: a step of 12
    // doubles the pitch each time.
    double pitch = std::pow(2.0, repeat * l.step / 12.0);
    double gain = std::pow(10.0, (l.gainDb - repeat * l.fade) / 20.0);
    // Constant-power panning, scaled so the centre leaves the level alone: pan 0 gives 1 on both
    // sides, pan 1 gives 0 left and about 1.414 right.
    double angle = (l.pan + 1.0) * std::numbers::pi / 4.0;
    double panL = std::cos(angle) * std::numbers::sqrt2, panR = std::sin(angle) * std::numbers::sqrt2;

    size_t start = static_cast<size_t>(onset * SampleRate);
    size_t count = static_cast<size_t>(l.dur * SampleRate);
    bool noise = l.wave == Wave::White || l.wave == Wave::Pink || l.wave == Wave::Brown;
    std::vector<double> phases(l.partials.size(), 0.0);
    for (size_t k = 0; k < phases.size(); ++k)
        phases[k] = 0.25 * static_cast<double>(k);  // spread partial phases so their sum does not spike
    double modPhase = 0;
    double pink[7] = {0, 0, 0, 0, 0, 0, 0};
    double brown = 0;
    Svf filter;

    for (size_t n = 0; n < count; ++n) {
        size_t at = start + n;
        if (at >= dry.Frames()) break;
        double t = static_cast<double>(n) / SampleRate;
        double progress = t / l.dur;

        double env = 1.0;
        if (l.attack > 0 && t < l.attack) env = t / l.attack;
        double left = l.dur - t;
        // Multiplied rather than assigned, so attack and release can overlap in a sound shorter
        // than their sum.
        if (l.release > 0 && left < l.release) env *= std::max(0.0, left / l.release);
        if (l.tremoloDepth > 0) env *= 1.0 - l.tremoloDepth * (0.5 + 0.5 * std::sin(TwoPi * l.tremoloRate * t));

        double s = 0;
        if (noise) {
            double w = uni(rng);
            if (l.wave == Wave::White) {
                s = w;
            } else if (l.wave == Wave::Pink) {
                // Pink noise is approximated by summing low-pass filters of staggered speeds. The
                // last slot is updated after the sum, so it contributes the previous sample's
                // noise.
                pink[0] = 0.99886 * pink[0] + w * 0.0555179;
                pink[1] = 0.99332 * pink[1] + w * 0.0750759;
                pink[2] = 0.96900 * pink[2] + w * 0.1538520;
                pink[3] = 0.86650 * pink[3] + w * 0.3104856;
                pink[4] = 0.55000 * pink[4] + w * 0.5329522;
                pink[5] = -0.7616 * pink[5] - w * 0.0168980;
                s = (pink[0] + pink[1] + pink[2] + pink[3] + pink[4] + pink[5] + pink[6] + w * 0.5362) * 0.2;
                pink[6] = w * 0.115926;
            } else {
                // A leaky sum of white noise. Dividing by 1.02 keeps it within -1 to 1, so it
                // cannot drift away.
                brown = (brown + 0.02 * w) / 1.02;
                s = brown * 3.5;
            }
            if (l.decay > 0) s *= std::exp(-t / l.decay);
        } else {
            double freq = Sweep(l.freqFrom, l.freqTo, progress) * pitch;
            if (l.vibratoDepth > 0) freq *= std::pow(2.0, l.vibratoDepth * std::sin(TwoPi * l.vibratoRate * t) / 12.0);
            double pm = 0;
            if (l.fmRatio > 0) {
                double index = l.fmIndexFrom + (l.fmIndexTo - l.fmIndexFrom) * progress;
                // The index is in radians while phases count cycles, hence the division by two pi.
                // The offset is applied only when reading the wave, never added to the stored
                // phase.
                pm = index * std::sin(TwoPi * modPhase) / TwoPi;
                modPhase = std::fmod(modPhase + freq * l.fmRatio / SampleRate, 1.0);
            }
            double norm = 0;
            for (size_t k = 0; k < l.partials.size(); ++k) {
                const Partial& p = l.partials[k];
                double f = freq * p.ratio;
                // Counted before the skip below, so partials dropped for being too high do not
                // make the remaining ones louder.
                norm += p.amp;
                if (f >= SampleRate * 0.45) continue;
                double dt = f / SampleRate;
                double ph = phases[k] + pm;
                // Modulation can push the phase below 0 or past 1; this brings it back into the
                // range the oscillator expects.
                ph -= std::floor(ph);
                double v = Oscillator(l.wave, ph, dt) * p.amp;
                // Higher partials die sooner when partialDecay is positive: with decay 1 s, ratio
                // 4 and partialDecay 0.5, the time constant is 0.5 s.
                if (l.decay > 0) v *= std::exp(-t / (l.decay / std::pow(p.ratio, l.partialDecay)));
                s += v;
                phases[k] = std::fmod(phases[k] + dt, 1.0);
            }
            // Only ever turns down: amplitudes summing to 2 are halved, those summing to 0.5 stay
            // as they are.
            if (norm > 0) s /= std::max(1.0, norm);
        }
        if (l.filter != FilterKind::None) s = filter.Run(s, Sweep(l.cutoffFrom, l.cutoffTo, progress), l.q, l.filter);
        s *= env * gain;
        float outL = static_cast<float>(s * panL), outR = static_cast<float>(s * panR);
        dry.left[at] += outL;
        dry.right[at] += outR;
        if (l.wet > 0) {
            send.left[at] += outL * static_cast<float>(l.wet);
            send.right[at] += outR * static_cast<float>(l.wet);
        }
    }
}

}  // namespace qaudio
