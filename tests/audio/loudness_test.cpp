// The loudness meter that levels the effects: reference tones of ITU-R BS.1770 and its gates.
#include "Loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

std::vector<float> Tone(double hz, double amplitude, double seconds, double rate = 44100) {
    std::vector<float> s(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<float>(amplitude * std::sin(2 * 3.14159265358979 * hz * static_cast<double>(i) / rate));
    return s;
}

}  // namespace

TEST(Loudness, ReferenceTonesReadAsTheStandardSays) {
    // A full-scale 997 Hz sine in one channel reads -3.01 LUFS; in both, 0 LUFS; 20 dB down reads 20 LU less.
    auto full = Tone(997, 1.0, 2.0), quiet = Tone(997, 0.1, 2.0), silent = std::vector<float>(full.size(), 0.f);
    EXPECT_NEAR(qaudio::IntegratedLoudness({&full, &silent}, 44100), -3.01, 0.05);
    EXPECT_NEAR(qaudio::IntegratedLoudness({&full, &full}, 44100), 0.0, 0.05);
    EXPECT_NEAR(qaudio::IntegratedLoudness({&quiet, &quiet}, 44100), -20.0, 0.05);
    // K-weighting: the low shelf cuts a 40 Hz tone by a few dB, the high shelf lifts 5 kHz by about 3.5 dB.
    auto low = Tone(40, 0.1, 2.0), high = Tone(5000, 0.1, 2.0);
    EXPECT_LT(qaudio::IntegratedLoudness({&low, &low}, 44100), -21.5);
    EXPECT_NEAR(qaudio::IntegratedLoudness({&high, &high}, 44100), -16.5, 0.6);
}

TEST(Loudness, GatesIgnoreSilenceAndShortClipsAreOneBlock) {
    auto tone = Tone(997, 0.1, 1.0);
    std::vector<float> padded(tone);
    padded.resize(tone.size() * 4, 0.f);  // three seconds of silence after it
    const double alone = qaudio::IntegratedLoudness({&tone, &tone}, 44100);
    // Only the blocks that straddle the tone's end lower it a little; the silent ones are gated out.
    EXPECT_NEAR(qaudio::IntegratedLoudness({&padded, &padded}, 44100), alone, 1.0);
    auto click = Tone(997, 0.1, 0.05);  // shorter than one 400 ms block
    EXPECT_NEAR(qaudio::IntegratedLoudness({&click, &click}, 44100), alone, 0.3);
    std::vector<float> none(44100, 0.f), empty;
    EXPECT_TRUE(std::isinf(qaudio::IntegratedLoudness({&none, &none}, 44100)));
    EXPECT_TRUE(std::isinf(qaudio::IntegratedLoudness({&empty}, 44100)));
}
