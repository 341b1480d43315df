#pragma once
// The game's own mix of stereo float samples: effect voices summed over the music, the music and the loops
// ducked while a celebration plays, and a look-ahead peak limiter on the sum so the output never reaches full
// scale. The window's mixer runs it in its audio callback; a headless run renders it offline (a test can
// count what it would have clipped). Not thread-safe: the owner locks around it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Platform.h"

namespace q {

// Interleaved stereo samples owned by the caller; they must outlive every voice that plays them.
struct PcmView {
    const float* samples = nullptr;
    size_t frames = 0;
};

class MixStage {
public:
    static constexpr int kVoices = 32;
    static constexpr float kCeiling = 0.891f;     // -1 dBFS: what the limiter lets through
    static constexpr float kDuckGain = 0.355f;    // -9 dB on the music and loops under a celebration
    static constexpr double kDuckAttack = 0.04;   // seconds to fall most of the way
    static constexpr double kDuckRelease = 0.45;  // seconds to come back most of the way
    static constexpr double kLimiterRelease = 0.08;
    static constexpr int kLookAheadFrames = 64;  // 1.5 ms at 44.1 kHz: the limiter's delay

    explicit MixStage(int sampleRate = 44100);

    // A one-shot; when every voice is busy the oldest gives way.
    void Play(PcmView pcm, float gain, SoundBus bus);
    // A track of its own on the music bus (the window streams its music into the buffer instead).
    void PlayMusic(PcmView pcm, bool loop, float gain);
    void SetMusicGain(float gain) { musicGain_ = gain; }
    void StopMusic() { music_.pcm = {}; }
    void StopAll();
    // The plain sum, saturating at full scale, with no ducking and no limiter: what a mixer without this stage
    // plays (for comparisons).
    void SetBypass(bool bypass) { bypass_ = bypass; }

    // `buffer` holds `frames` stereo frames of streamed music on entry (silence when none) and the master
    // output on return.
    void Render(float* buffer, size_t frames);

    float duckGain() const { return duck_; }
    size_t playing() const { return voices_.size(); }
    bool celebrating() const;

private:
    struct Voice {
        PcmView pcm;
        size_t position = 0;
        float gain = 1;
        SoundBus bus = SoundBus::Effect;
        bool loop = false;
        uint64_t started = 0;
    };
    void Limit(float& left, float& right);
    static void Add(Voice& v, float& left, float& right);

    int rate_;
    std::vector<Voice> voices_;
    Voice music_;
    float musicGain_ = 1;
    uint64_t plays_ = 0;
    bool bypass_ = false;
    float duck_ = 1;
    float duckAttack_, duckRelease_, limiterRelease_;
    // Limiter state: the delayed samples, the gain each needs, a running minimum over the look-ahead and a
    // moving average of the held gain, so the gain is already down when a peak leaves the delay.
    std::array<float, 2 * kLookAheadFrames> delay_{};
    std::array<float, kLookAheadFrames> needed_{};
    std::array<float, kLookAheadFrames> held_{};
    double heldSum_ = kLookAheadFrames;
    float envelope_ = 1;
    size_t cursor_ = 0;
};

// Figures of a rendered mix: samples that reach full scale in 16 bits (clipped), the worst second of them,
// the loudest 400 ms, and how far the music bus was ducked.
class MixMeter {
public:
    explicit MixMeter(int sampleRate = 44100) : rate_(sampleRate > 0 ? sampleRate : 44100) {}
    void Add(const float* buffer, size_t frames, float duckGain);

    uint64_t clipped() const { return clipped_; }
    uint64_t worstSecondClipped() const;
    double loudestRmsDb() const;
    double deepestDuckDb() const;
    double seconds() const { return static_cast<double>(frames_) / rate_; }
    // "N clipped samples (at most M in a second), loudest 400 ms at X dBFS RMS, music ducked to Y dB, S s"
    std::string Summary() const;

private:
    int rate_;
    uint64_t frames_ = 0, clipped_ = 0;
    uint64_t secondClipped_ = 0, worstSecond_ = 0;
    double windowSum_ = 0, loudestWindow_ = 0;
    uint64_t windowFrames_ = 0;
    float deepestDuck_ = 1;
};

}  // namespace q
