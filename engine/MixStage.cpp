/*
 * Mixes voices frame by frame into two sums: a bed of music and loops, and the effects on top.
 * Play and PlayMusic only set up voices; Render advances them, ducks the bed, and sends the total
 * through Limit, whose delay and gain history carry over from one call to the next. MixMeter
 * stands apart and gathers figures from finished buffers handed to it.
 */
#include "engine/MixStage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace q {
namespace {
// Per-frame step of a one-pole smoother that covers 1 - 1/e of the way in `seconds`.
float StepFor(double seconds, int rate) { return static_cast<float>(1.0 - std::exp(-1.0 / (seconds * rate))); }
}  // namespace

MixStage::MixStage(int sampleRate)
    : rate_(sampleRate > 0 ? sampleRate : 44100),
      duckAttack_(StepFor(kDuckAttack, rate_)),
      duckRelease_(StepFor(kDuckRelease, rate_)),
      limiterRelease_(StepFor(kLimiterRelease, rate_)) {
    // Play never goes beyond kVoices, so adding a voice later does not allocate.
    voices_.reserve(kVoices);
    needed_.fill(1);
    // Must agree with heldSum_, which starts at 64: the sum of 64 held gains of 1.
    held_.fill(1);
}

void MixStage::Play(PcmView pcm, float gain, SoundBus bus) {
    if (!pcm.samples || pcm.frames == 0 || !std::isfinite(gain) || gain <= 0) return;
    Voice v;
    v.pcm = pcm;
    v.gain = std::min(gain, 1.f);
    v.bus = bus;
    // A running count gives the start order by which the oldest voice is found once all slots are
    // taken.
    v.started = ++plays_;
    if (voices_.size() < static_cast<size_t>(kVoices)) {
        voices_.push_back(v);
        return;
    }
    auto oldest = std::min_element(voices_.begin(), voices_.end(),
                                   [](const Voice& a, const Voice& b) { return a.started < b.started; });
    *oldest = v;
}

void MixStage::PlayMusic(PcmView pcm, bool loop, float gain) {
    // Cleared before the check, so an empty view stops the current track.
    music_ = {};
    if (!pcm.samples || pcm.frames == 0) return;
    music_.pcm = pcm;
    music_.loop = loop;
    music_.bus = SoundBus::Loop;
    musicGain_ = gain;
}

void MixStage::StopAll() {
    voices_.clear();
    StopMusic();
}

bool MixStage::celebrating() const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [](const Voice& v) { return v.bus == SoundBus::Celebration && v.pcm.samples; });
}

void MixStage::Add(Voice& v, float& left, float& right) {
    if (!v.pcm.samples) return;
    left += v.pcm.samples[2 * v.position] * v.gain;
    right += v.pcm.samples[2 * v.position + 1] * v.gain;
    if (++v.position < v.pcm.frames) return;
    v.position = 0;
    // An empty view marks the voice as finished. It is not erased here because Render is still
    // iterating over the list.
    if (!v.loop) v.pcm = {};
}

// Takes in one frame and gives back the one from 63 frames earlier. A lone peak of 1.782 needs a
// gain of 0.5; the average then falls by 0.5/64 per frame and reaches 0.5 just as that peak
// leaves, at 0.891.
void MixStage::Limit(float& left, float& right) {
    const float peak = std::max(std::abs(left), std::abs(right));
    const float need = peak > kCeiling ? kCeiling / peak : 1.f;
    delay_[2 * cursor_] = left;
    delay_[2 * cursor_ + 1] = right;
    needed_[cursor_] = need;
    const float windowMin = *std::min_element(needed_.begin(), needed_.end());
    // Falls at once to the lowest gain needed in the window, but climbs back gradually.
    envelope_ = std::min(windowMin, envelope_ + (1.f - envelope_) * limiterRelease_);
    // Keeps the sum of held_ current by swapping one entry, without adding up all 64 each frame.
    heldSum_ += envelope_ - held_[cursor_];
    held_[cursor_] = envelope_;
    // The oldest sample in the delay leaves now, under the average of the gains held since it came in: each of
    // those was at most what it needed, so it cannot pass the ceiling.
    cursor_ = (cursor_ + 1) % kLookAheadFrames;
    // The cap stops rounding left in the running sum from lifting the gain above 1.
    const float gain = std::min(1.f, static_cast<float>(heldSum_ / kLookAheadFrames));
    left = delay_[2 * cursor_] * gain;
    right = delay_[2 * cursor_ + 1] * gain;
}

void MixStage::Render(float* buffer, size_t frames) {
    for (size_t f = 0; f < frames; ++f) {
        float bedL = buffer[2 * f], bedR = buffer[2 * f + 1];  // streamed music
        float music = musicGain_;
        if (music_.pcm.samples) {
            float l = 0, r = 0;
            Add(music_, l, r);
            // The music gain applies to this track only; what was already in the buffer is taken
            // as it is.
            bedL += l * music;
            bedR += r * music;
        }
        float fxL = 0, fxR = 0;
        bool celebration = false;
        for (Voice& v : voices_) {
            if (v.bus == SoundBus::Loop) {
                Add(v, bedL, bedR);
            } else {
                // Tested before Add, which empties a one-shot on its last frame, so that frame
                // still ducks the bed.
                celebration = celebration || (v.bus == SoundBus::Celebration && v.pcm.samples);
                Add(v, fxL, fxR);
            }
        }
        float left, right;
        if (bypass_) {
            left = std::clamp(bedL + fxL, -1.f, 1.f);
            right = std::clamp(bedR + fxR, -1.f, 1.f);
        } else {
            const float target = celebration ? kDuckGain : 1.f;
            // After 0.04 seconds of celebration the gain has gone from 1 to about 0.59, on its way
            // to 0.355.
            duck_ += (target - duck_) * (target < duck_ ? duckAttack_ : duckRelease_);
            left = bedL * duck_ + fxL;
            right = bedR * duck_ + fxR;
            Limit(left, right);
        }
        buffer[2 * f] = left;
        buffer[2 * f + 1] = right;
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.pcm.samples; }),
                  voices_.end());
}

void MixMeter::Add(const float* buffer, size_t frames, float duckGain) {
    constexpr float kFullScale = 32767.f / 32768.f;
    // 0.4 seconds, 17640 frames at 44100. Windows follow each other without overlap, and an
    // unfinished one is not counted.
    const uint64_t window = static_cast<uint64_t>(rate_) * 2 / 5;
    deepestDuck_ = std::min(deepestDuck_, duckGain);
    for (size_t f = 0; f < frames; ++f) {
        for (int ch = 0; ch < 2; ++ch) {
            const float x = buffer[2 * f + static_cast<size_t>(ch)];
            if (std::abs(x) >= kFullScale) ++clipped_, ++secondClipped_;
            windowSum_ += static_cast<double>(x) * x;
        }
        ++frames_;
        if (++windowFrames_ == window) {
            loudestWindow_ = std::max(loudestWindow_, windowSum_ / (2.0 * static_cast<double>(window)));
            windowSum_ = 0;
            windowFrames_ = 0;
        }
        if (frames_ % static_cast<uint64_t>(rate_) == 0) {
            worstSecond_ = std::max(worstSecond_, secondClipped_);
            secondClipped_ = 0;
        }
    }
}

// Includes the second still running, so short renders report their clipping too.
uint64_t MixMeter::worstSecondClipped() const { return std::max(worstSecond_, secondClipped_); }

// The stored figure is a mean square, hence 10 and not 20: 0.25 gives about -6 dB. The floor makes
// silence read -120 dB.
double MixMeter::loudestRmsDb() const { return 10.0 * std::log10(std::max(loudestWindow_, 1e-12)); }

double MixMeter::deepestDuckDb() const { return 20.0 * std::log10(std::max(deepestDuck_, 1e-6f)); }

std::string MixMeter::Summary() const {
    char text[200];
    std::snprintf(text, sizeof text,
                  "%llu clipped samples (at most %llu in a second), loudest 400 ms at %.1f dBFS RMS, music ducked to "
                  "%.1f dB, %.1f s",
                  static_cast<unsigned long long>(clipped_), static_cast<unsigned long long>(worstSecondClipped()),
                  loudestRmsDb(), deepestDuckDb(), seconds());
    return text;
}

}  // namespace q
