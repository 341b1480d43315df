/*
 * Edits a stereo signal in place. The loops run to Frames(), which is the length of left, so both
 * channels must keep equal lengths; Resize changes them together. The fades work from the ends the
 * buffer has when called, so trimming or folding has to come first.
 */
#include "AudioBuffer.h"

#include <algorithm>
#include <cmath>

namespace qaudio {

void AudioBuffer::Resize(size_t frames) {
    left.resize(frames, 0.0f);
    right.resize(frames, 0.0f);
}

void AudioBuffer::Mix(const AudioBuffer& other, float gain) {
    if (other.Frames() > Frames()) Resize(other.Frames());
    for (size_t i = 0; i < other.Frames(); ++i) {
        left[i] += other.left[i] * gain;
        right[i] += other.right[i] * gain;
    }
}

void AudioBuffer::FoldInto(size_t frames) {
    // Zero must leave here because the loop below takes a remainder by frames. A signal shorter
    // than the loop is padded with silence.
    if (frames == 0 || frames >= Frames()) {
        Resize(frames);
        return;
    }
    // With frames = 100, frame 205 is added to frame 5, so a tail longer than the loop wraps
    // several times.
    for (size_t i = frames; i < Frames(); ++i) {
        left[i % frames] += left[i];
        right[i % frames] += right[i];
    }
    Resize(frames);
}

float AudioBuffer::Peak() const {
    float peak = 0;
    for (size_t i = 0; i < Frames(); ++i) peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
    return peak;
}

void AudioBuffer::Scale(float gain) {
    for (size_t i = 0; i < Frames(); ++i) {
        left[i] *= gain;
        right[i] *= gain;
    }
}

void AudioBuffer::TrimTail(float floorDb, double keepSeconds) {
    // A floor of -66 dB is about 0.0005 of the peak. For pure silence the floor is 0, nothing lies
    // below it, and the buffer keeps its length.
    float floor = Peak() * std::pow(10.0f, floorDb / 20.0f);
    size_t last = Frames();
    while (last > 0 && std::abs(left[last - 1]) < floor && std::abs(right[last - 1]) < floor) --last;
    size_t keep = static_cast<size_t>(keepSeconds * SampleRate);
    Resize(std::min(Frames(), last + keep));
}

void AudioBuffer::FadeIn(double seconds) {
    size_t n = std::min(Frames(), static_cast<size_t>(seconds * SampleRate));
    for (size_t i = 0; i < n; ++i) {
        float g = static_cast<float>(i) / static_cast<float>(n);
        left[i] *= g;
        right[i] *= g;
    }
}

void AudioBuffer::FadeOut(double seconds) {
    size_t n = std::min(Frames(), static_cast<size_t>(seconds * SampleRate));
    for (size_t i = 0; i < n; ++i) {
        // Reaches exactly zero on the last frame so the effect never ends on a step.
        float g = static_cast<float>(i) / static_cast<float>(n);
        size_t k = Frames() - 1 - i;
        left[k] *= g;
        right[k] *= g;
    }
}

}  // namespace qaudio
