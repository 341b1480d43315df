// The mix stage: the limiter holds every overload under its ceiling and leaves quiet sound alone, the music
// and loops duck under a celebration and come back, and the plain sum (no stage) is what clipped before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/MixStage.h"

namespace q {
namespace {

constexpr int kRate = 44100;

// Stereo frames of a sine at `amplitude`, or a square when `square`.
std::vector<float> Tone(double seconds, float amplitude, double hz = 220, bool square = false) {
    // Samples are interleaved left and right, so a frame takes two floats: one second is 44100
    // frames and 88200 floats.
    std::vector<float> s(2 * static_cast<size_t>(seconds * kRate));
    for (size_t f = 0; f < s.size() / 2; ++f) {
        double v = std::sin(2 * M_PI * hz * static_cast<double>(f) / kRate);
        if (square) v = v >= 0 ? 1 : -1;
        s[2 * f] = s[2 * f + 1] = amplitude * static_cast<float>(v);
    }
    return s;
}

// The view holds a pointer and a length in frames, not in floats. It owns nothing, so the vector
// must outlive the use of the view.
PcmView View(const std::vector<float>& s) { return {s.data(), s.size() / 2}; }

float Peak(const std::vector<float>& s) {
    float p = 0;
    for (float x : s) p = std::max(p, std::abs(x));
    return p;
}

// Renders `seconds` of the stage over an empty music bed, in blocks of the window's callback size.
std::vector<float> Render(MixStage& stage, double seconds, float bed = 0) {
    std::vector<float> out;
    size_t left = static_cast<size_t>(seconds * kRate);
    while (left > 0) {
        const size_t n = std::min<size_t>(left, 1024);
        // The block is filled with the bed before the call because the stage mixes in place. The
        // last block may be short: 0.5 s is 22050 frames, 21 blocks of 1024 and one of 546.
        std::vector<float> block(2 * n, bed);
        stage.Render(block.data(), n);
        out.insert(out.end(), block.begin(), block.end());
        left -= n;
    }
    return out;
}

TEST(MixStage, LimiterHoldsEveryOverloadUnderTheCeiling) {
    const std::vector<float> loud = Tone(1.0, 0.9f), square = Tone(0.5, 1.0f, 3000, true);
    std::vector<float> click(2 * 4410, 0.f);
    click[2 * 2000] = click[2 * 2000 + 1] = 1.0f;  // a lone full-scale sample after silence
    struct Case {
        const char* name;
        std::vector<PcmView> voices;
    };
    // The first case sums to peaks of 8 * 0.9 = 7.2 before the bed is added. In the last, two
    // clicks add 2.0 within one frame, an overload with no build-up to warn of it.
    const Case cases[] = {
        {"eight loud tones at once", std::vector<PcmView>(8, View(loud))},
        {"every voice on a full-scale square", std::vector<PcmView>(MixStage::kVoices, View(square))},
        {"a click on top of a loud tone", {View(loud), View(click), View(click)}},
    };
    for (const Case& c : cases) {
        MixStage stage(kRate);
        for (PcmView v : c.voices) stage.Play(v, 1, SoundBus::Effect);
        const std::vector<float> out = Render(stage, 1.2, 0.5f);  // over a loud music bed too
        EXPECT_LE(Peak(out), MixStage::kCeiling + 1e-4f) << c.name;
        EXPECT_GT(Peak(out), 0.8f * MixStage::kCeiling) << c.name << ": the limiter must not just mute";
    }
}

TEST(MixStage, QuietSoundPassesUnchangedAfterTheLookAhead) {
    const std::vector<float> tone = Tone(0.2, 0.5f);
    MixStage stage(kRate);
    stage.Play(View(tone), 0.8f, SoundBus::Effect);
    const std::vector<float> out = Render(stage, 0.3);
    // The look-ahead delays the sound: input frame f comes out at frame f + delay.
    const size_t delay = MixStage::kLookAheadFrames - 1;
    // The bound keeps the output index below the tone's 0.2 s, which lies inside the 0.3 s
    // rendered. The step of 97 samples the wave at varied phases without testing each frame.
    for (size_t f = 0; f + delay < tone.size() / 2; f += 97)
        ASSERT_NEAR(out[2 * (f + delay)], 0.8f * tone[2 * f], 1e-5f) << "frame " << f;
}

TEST(MixStage, MusicAndLoopsDuckUnderACelebrationAndComeBack) {
    // The steps below render 3.6 s in all, so the 4 s loop still sounds at the last check. The 1 s
    // celebration starts at 0.5 s and ends at 1.5 s.
    const std::vector<float> loop = Tone(4.0, 0.2f, 110), win = Tone(1.0, 0.2f, 660), click = Tone(1.0, 0.2f, 880);
    MixStage stage(kRate);
    stage.Play(View(loop), 1, SoundBus::Loop);
    stage.Play(View(click), 1, SoundBus::Effect);
    Render(stage, 0.5, 0.1f);
    EXPECT_FLOAT_EQ(stage.duckGain(), 1) << "a plain effect ducks nothing";

    stage.Play(View(win), 1, SoundBus::Celebration);
    EXPECT_TRUE(stage.celebrating());
    Render(stage, 0.2, 0.1f);
    EXPECT_LT(stage.duckGain(), MixStage::kDuckGain * 1.1f) << "down within 0.2 s";
    MixMeter meter(kRate);
    // Takes the celebration from 0.2 s to 0.9 s of its 1 s, so the duck is still held when its
    // gain is handed to the meter.
    const std::vector<float> ducked = Render(stage, 0.7, 0.1f);
    meter.Add(ducked.data(), ducked.size() / 2, stage.duckGain());
    EXPECT_NEAR(meter.deepestDuckDb(), 20 * std::log10(MixStage::kDuckGain), 0.5);

    // Now 1.1 s after the celebration began, so the release has had about 0.1 s.
    Render(stage, 0.2, 0.1f);  // the celebration has ended
    EXPECT_FALSE(stage.celebrating());
    EXPECT_LT(stage.duckGain(), 0.9f) << "the release is gradual";
    Render(stage, 2.0, 0.1f);
    EXPECT_GT(stage.duckGain(), 0.99f) << "back within two seconds";
}

TEST(MixStage, PlainSumSaturatesAsAMixerWithoutTheStage) {
    const std::vector<float> loud = Tone(0.5, 0.9f);
    MixStage plain(kRate), staged(kRate);
    plain.SetBypass(true);
    for (int i = 0; i < 3; ++i) {
        // Three voices at 0.9 over a bed of 0.3 peak at 3.0, beyond full scale for much of each
        // cycle, hence the high clip count. They play as celebrations so that the zero duck below
        // shows that bypass turns ducking off as well as limiting.
        plain.Play(View(loud), 1, SoundBus::Celebration);
        staged.Play(View(loud), 1, SoundBus::Celebration);
    }
    MixMeter before(kRate), after(kRate);
    const std::vector<float> a = Render(plain, 0.5, 0.3f), b = Render(staged, 0.5, 0.3f);
    before.Add(a.data(), a.size() / 2, plain.duckGain());
    after.Add(b.data(), b.size() / 2, staged.duckGain());
    EXPECT_GT(before.clipped(), 10000u);
    EXPECT_EQ(before.deepestDuckDb(), 0);
    EXPECT_EQ(after.clipped(), 0u);
    EXPECT_GT(after.loudestRmsDb(), -6) << "limited, still loud";
}

}  // namespace
}  // namespace q
