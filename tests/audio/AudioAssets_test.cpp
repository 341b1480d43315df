// Checks the rendered effects and music in the runtime asset folder: present, audible, clean, distinct,
// the right length, and looping without a click.
#include <gtest/gtest.h>

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char *const EffectNames[] = {
    "ClickBtn",
    "VideoPoker_DealOrDrawCard",
    "VideoPoker_Lose",
    "VideoPoker_MoreCoin",
    "PopupShow",
    "VideoPoker_Win",
    "BlackJack_Start",
    "OpenGift",
    "CloseBtn",
    "BlackJack_Win",
    "DisactiveButtonSound",
    "OpenGiftEnd",
    "CallBackSuccess",
    "SpinningSound",
    "In",
    "Out",
    "CameraSound",
    "Intro",
    "EarnSmall",
    "EarnBig",
    "Pay",
    "Spin",
    "SpinLoop",
    "ReelStop",
    "Click",
    "WinSmall",
    "WinMedium",
    "WinBig",
    "Lose",
    "Bet",
    "Impact",
    "Beep",
    "Bonus",
    "WinSpecial",
    "SpinBonus",
    "SpinLoopFast",
};
const char *const TrackNames[] = {"BG_Home", "BG_VideoPoker", "BG_BlackJack", "BG_SlotMachine"};
const char *const LoopedEffects[] = {"SpinLoop", "SpinLoopFast"};

struct Clip {
    std::string name;
    int channels = 0;
    long rate = 0;
    int bits = 0;
    std::vector<float> samples; // interleaved, full scale = 1

    size_t Frames() const { return channels ? samples.size() / static_cast<size_t>(channels) : 0; }
    double Seconds() const { return rate ? static_cast<double>(Frames()) / static_cast<double>(rate) : 0; }
    float At(size_t frame, int ch) const {
        return samples[frame * static_cast<size_t>(channels) + static_cast<size_t>(ch)];
    }
};

std::string AssetPath(const std::string &rel) { return std::string(QUINTARO_ASSET_DIR) + "/audio/" + rel; }

uint32_t Le32(const unsigned char *p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const unsigned char *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Reads a RIFF/WAVE file of 16-bit PCM; leaves channels at 0 when the file is not one.
Clip ReadWav(const std::string &name) {
    Clip clip;
    clip.name = name;
    std::ifstream in(AssetPath("sfx/" + name + ".wav"), std::ios::binary);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 || std::memcmp(data.data() + 8, "WAVE", 4) != 0)
        return clip;
    size_t pos = 12;
    int format = 0;
    while (pos + 8 <= data.size()) {
        uint32_t size = Le32(&data[pos + 4]);
        const unsigned char *body = &data[pos + 8];
        if (pos + 8 + size > data.size())
            break;
        if (std::memcmp(&data[pos], "fmt ", 4) == 0 && size >= 16) {
            format = Le16(body);
            clip.channels = Le16(body + 2);
            clip.rate = static_cast<long>(Le32(body + 4));
            clip.bits = Le16(body + 14);
        } else if (std::memcmp(&data[pos], "data", 4) == 0 && format == 1 && clip.bits == 16) {
            for (uint32_t i = 0; i + 1 < size; i += 2)
                clip.samples.push_back(static_cast<int16_t>(Le16(body + i)) / 32768.0f);
        }
        pos += 8 + size + (size & 1);
    }
    if (format != 1)
        clip.channels = 0;
    return clip;
}

Clip ReadOgg(const std::string &name) {
    Clip clip;
    clip.name = name;
    OggVorbis_File vf;
    if (ov_fopen(AssetPath("music/" + name + ".ogg").c_str(), &vf) != 0)
        return clip;
    vorbis_info *info = ov_info(&vf, -1);
    clip.channels = info->channels;
    clip.rate = info->rate;
    int section = 0;
    for (;;) {
        float **pcm = nullptr;
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n <= 0)
            break;
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < clip.channels; ++c)
                clip.samples.push_back(pcm[c][i]);
    }
    ov_clear(&vf);
    return clip;
}

double Rms(const Clip &c, size_t from, size_t to) {
    double sum = 0;
    size_t n = 0;
    for (size_t f = from; f < to && f < c.Frames(); ++f)
        for (int ch = 0; ch < c.channels; ++ch, ++n)
            sum += static_cast<double>(c.At(f, ch)) * c.At(f, ch);
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0;
}

float Peak(const Clip &c) {
    float peak = 0;
    for (float s : c.samples)
        peak = std::max(peak, std::abs(s));
    return peak;
}

double Db(double v) { return 20.0 * std::log10(std::max(v, 1e-12)); }

// The wrap from the last frame to the first must be no bigger a step than the signal already takes nearby,
// and neither end may fall silent.
void ExpectSeamlessLoop(const Clip &c) {
    const size_t near = 2048;
    ASSERT_GT(c.Frames(), 4 * near) << c.name;
    for (int ch = 0; ch < c.channels; ++ch) {
        float largest = 0;
        for (size_t f = 0; f + 1 < near; ++f) {
            largest = std::max(largest, std::abs(c.At(f + 1, ch) - c.At(f, ch)));
            size_t e = c.Frames() - near + f;
            largest = std::max(largest, std::abs(c.At(e + 1, ch) - c.At(e, ch)));
        }
        float wrap = std::abs(c.At(0, ch) - c.At(c.Frames() - 1, ch));
        EXPECT_LE(wrap, largest) << c.name << " channel " << ch << " clicks at the loop point";
    }
    // A faded or silent edge is a gap even without a click: the outermost few milliseconds must keep the
    // level of the quarter second around them.
    size_t edge = 96, around = static_cast<size_t>(c.rate / 4);
    EXPECT_GT(Db(Rms(c, 0, edge)), Db(Rms(c, 0, around)) - 20.0) << c.name << " starts with a gap";
    EXPECT_GT(Db(Rms(c, c.Frames() - edge, c.Frames())), Db(Rms(c, c.Frames() - around, c.Frames())) - 20.0)
        << c.name << " ends with a gap";
}

// Correlation of the mono sums over the shared length: near 1 means one clip is a (scaled) copy of the other.
double Likeness(const Clip &a, const Clip &b) {
    size_t n = std::min(a.Frames(), b.Frames());
    double ab = 0, aa = 0, bb = 0;
    for (size_t f = 0; f < n; ++f) {
        double x = 0, y = 0;
        for (int ch = 0; ch < a.channels; ++ch)
            x += a.At(f, ch);
        for (int ch = 0; ch < b.channels; ++ch)
            y += b.At(f, ch);
        x /= a.channels;
        y /= b.channels;
        ab += x * y;
        aa += x * x;
        bb += y * y;
    }
    return aa > 0 && bb > 0 ? std::abs(ab) / std::sqrt(aa * bb) : 0;
}

} // namespace

TEST(AudioAssets, EveryEffectIsShortAudibleUnclippedPcm) {
    for (const char *name : EffectNames) {
        Clip c = ReadWav(name);
        ASSERT_TRUE(c.channels == 1 || c.channels == 2) << name << ".wav missing or not PCM";
        EXPECT_EQ(c.rate, 44100) << name;
        EXPECT_EQ(c.bits, 16) << name;
        EXPECT_GT(c.Seconds(), 0.02) << name;
        EXPECT_LT(c.Seconds(), 3.0) << name;
        EXPECT_GT(Db(Rms(c, 0, c.Frames())), -40.0) << name << " is (nearly) silent";
        EXPECT_LT(Peak(c), 32767.0f / 32768.0f) << name << " reaches full scale";
        EXPECT_GT(Db(Peak(c)), -6.0) << name << " is not normalised";
    }
}

TEST(AudioAssets, EveryTrackIsLongAudibleStereoVorbis) {
    for (const char *name : TrackNames) {
        Clip c = ReadOgg(name);
        ASSERT_EQ(c.channels, 2) << name << ".ogg missing or not stereo Vorbis";
        EXPECT_EQ(c.rate, 44100) << name;
        EXPECT_GE(c.Seconds(), 45.0) << name;
        EXPECT_LT(c.Seconds(), 90.0) << name;
        EXPECT_GT(Db(Rms(c, 0, c.Frames())), -35.0) << name << " is (nearly) silent";
        EXPECT_LT(Peak(c), 1.0f) << name << " clips";
    }
}

TEST(AudioAssets, LoopsJoinWithoutClickOrGap) {
    for (const char *name : TrackNames)
        ExpectSeamlessLoop(ReadOgg(name));
    for (const char *name : LoopedEffects)
        ExpectSeamlessLoop(ReadWav(name));
}

TEST(AudioAssets, NoClipIsACopyOfAnother) {
    std::vector<Clip> clips;
    for (const char *name : EffectNames)
        clips.push_back(ReadWav(name));
    for (const char *name : TrackNames)
        clips.push_back(ReadOgg(name));
    for (size_t i = 0; i < clips.size(); ++i) {
        ASSERT_GT(clips[i].Frames(), 0u) << clips[i].name;
        for (size_t j = i + 1; j < clips.size(); ++j)
            EXPECT_LT(Likeness(clips[i], clips[j]), 0.95) << clips[i].name << " sounds like " << clips[j].name;
    }
}

// A loud sample run anywhere in an effect would be a click: the ends of one-shot effects fade to silence.
TEST(AudioAssets, OneShotEffectsEndQuietly) {
    for (const char *name : EffectNames) {
        if (std::find_if(std::begin(LoopedEffects), std::end(LoopedEffects),
                         [&](const char *l) { return std::strcmp(l, name) == 0; }) != std::end(LoopedEffects))
            continue;
        Clip c = ReadWav(name);
        ASSERT_GT(c.Frames(), 0u) << name;
        for (int ch = 0; ch < c.channels; ++ch)
            EXPECT_LT(std::abs(c.At(c.Frames() - 1, ch)), 0.001f) << name << " stops on a step";
    }
}
