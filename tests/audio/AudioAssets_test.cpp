// Checks the rendered effects and music in the runtime asset folder: present, audible, clean, distinct,
// the right length, looping without a click, levelled by kind and small enough to ship.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Loudness.h"
#include "audio/SoundController.h"

namespace {

// Every effect the game plays, as the sound controller names them.
const auto& EffectNames = q::SoundController::Names();
const char* const TrackNames[] = {"BG_Home", "BG_VideoPoker", "BG_BlackJack", "BG_SlotMachine"};
const char* const LoopedEffects[] = {"SpinLoop", "SpinLoopFast"};

struct Clip {
    std::string name;
    int channels = 0;
    long rate = 0;
    std::vector<float> samples;  // interleaved, full scale = 1

    // A frame is one sample for each channel: 88200 stereo samples are 44100 frames, or one second
    // at 44100 Hz.
    size_t Frames() const { return channels ? samples.size() / static_cast<size_t>(channels) : 0; }
    double Seconds() const { return rate ? static_cast<double>(Frames()) / static_cast<double>(rate) : 0; }
    // There is no range check, so callers keep frame below Frames() and ch below channels.
    float At(size_t frame, int ch) const {
        return samples[frame * static_cast<size_t>(channels) + static_cast<size_t>(ch)];
    }
};

std::string AssetPath(const std::string& rel) { return std::string(QUINTARO_ASSET_DIR) + "/audio/" + rel; }

// Decodes audio/<folder>/<name>.ogg; leaves channels at 0 when the file is missing or not Vorbis.
Clip ReadOgg(const std::string& folder, const std::string& name) {
    Clip clip;
    clip.name = name;
    OggVorbis_File vf;
    if (ov_fopen(AssetPath(folder + "/" + name + ".ogg").c_str(), &vf) != 0) return clip;
    vorbis_info* info = ov_info(&vf, -1);
    clip.channels = info->channels;
    clip.rate = info->rate;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n <= 0) break;
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < clip.channels; ++c) clip.samples.push_back(pcm[c][i]);
    }
    ov_clear(&vf);
    return clip;
}

double Rms(const Clip& c, size_t from, size_t to) {
    double sum = 0;
    size_t n = 0;
    for (size_t f = from; f < to && f < c.Frames(); ++f)
        for (int ch = 0; ch < c.channels; ++ch, ++n) sum += static_cast<double>(c.At(f, ch)) * c.At(f, ch);
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0;
}

float Peak(const Clip& c) {
    float peak = 0;
    for (float s : c.samples) peak = std::max(peak, std::abs(s));
    return peak;
}

// The floor turns silence into -240 dB rather than minus infinity, so differences and comparisons
// still work.
double Db(double v) { return 20.0 * std::log10(std::max(v, 1e-12)); }

// The wrap from the last frame to the first must be no bigger a step than the signal already takes nearby,
// and neither end may fall silent.
void ExpectSeamlessLoop(const Clip& c) {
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
double Likeness(const Clip& a, const Clip& b) {
    size_t n = std::min(a.Frames(), b.Frames());
    double ab = 0, aa = 0, bb = 0;
    for (size_t f = 0; f < n; ++f) {
        double x = 0, y = 0;
        for (int ch = 0; ch < a.channels; ++ch) x += a.At(f, ch);
        for (int ch = 0; ch < b.channels; ++ch) y += b.At(f, ch);
        x /= a.channels;
        y /= b.channels;
        ab += x * y;
        aa += x * x;
        bb += y * y;
    }
    return aa > 0 && bb > 0 ? std::abs(ab) / std::sqrt(aa * bb) : 0;
}

double Lufs(const Clip& c) {
    std::vector<float> left, right;
    for (size_t f = 0; f < c.Frames(); ++f) {
        left.push_back(c.At(f, 0));
        right.push_back(c.At(f, c.channels - 1));
    }
    return qaudio::IntegratedLoudness({&left, &right}, static_cast<double>(c.rate));
}

// Effects that players hear as one kind; each kind is levelled together.
struct Kind {
    const char* name;
    std::vector<std::string> effects;
};
const Kind Kinds[] = {
    {"wins",
     {"VideoPoker_Win", "BlackJack_Win", "WinSmall", "WinMedium", "WinBig", "WinSpecial", "EarnSmall", "EarnBig",
      "CallBackSuccess", "Bonus", "SpinBonus"}},
    {"losses", {"VideoPoker_Lose", "Lose"}},
    {"cards", {"VideoPoker_DealOrDrawCard", "BlackJack_Start", "Impact"}},
    {"gifts and coins", {"OpenGift", "OpenGiftEnd", "VideoPoker_MoreCoin", "Pay", "Intro"}},
    {"buttons and screens", {"ClickBtn", "Click", "CloseBtn", "PopupShow", "In", "Out", "CameraSound", "Bet"}},
    {"reels", {"Spin", "SpinLoop", "SpinLoopFast", "ReelStop", "SpinningSound"}},
    {"refusals", {"Beep", "DisactiveButtonSound"}},
};
constexpr double MusicVolume = 0.7;  // the music source's volume; effects play at full scale

}  // namespace

TEST(AudioAssets, LoudnessTableKeepsEachKindTogetherAndInOrder) {
    std::map<std::string, double> lufs;
    std::printf("%-28s %-20s %8s %8s\n", "clip", "kind", "LUFS", "peak dB");
    for (const Kind& kind : Kinds)
        for (const std::string& name : kind.effects) {
            Clip c = ReadOgg("sfx", name);
            ASSERT_GT(c.Frames(), 0u) << name;
            lufs[name] = Lufs(c);
            std::printf("%-28s %-20s %8.1f %8.1f\n", name.c_str(), kind.name, lufs[name], Db(Peak(c)));
        }
    double quietestMusic = 0;
    for (const char* name : TrackNames) {
        Clip c = ReadOgg("music", name);
        ASSERT_GT(c.Frames(), 0u) << name;
        double played = Lufs(c) + Db(MusicVolume);
        std::printf("%-28s %-20s %8.1f %8.1f (played at %.1f)\n", name, "music", Lufs(c), Db(Peak(c)), played);
        quietestMusic = quietestMusic == 0 ? played : std::min(quietestMusic, played);
    }
    size_t listed = 0;
    for (const Kind& kind : Kinds) listed += kind.effects.size();
    EXPECT_EQ(listed, std::size(EffectNames)) << "every effect belongs to exactly one kind";

    for (const Kind& kind : Kinds) {
        auto [lo, hi] =
            std::minmax_element(kind.effects.begin(), kind.effects.end(),
                                [&](const std::string& a, const std::string& b) { return lufs[a] < lufs[b]; });
        EXPECT_LE(lufs[*hi] - lufs[*lo], 3.0)
            << kind.name << ": " << *hi << " is " << lufs[*hi] - lufs[*lo] << " LU above " << *lo;
    }
    for (const std::string& refusal : Kinds[6].effects)
        EXPECT_LT(lufs[refusal], quietestMusic) << refusal << " is louder than the music";
    for (const std::string& win : Kinds[0].effects)
        for (const std::string& loss : Kinds[1].effects)
            EXPECT_GE(lufs[win], lufs[loss]) << win << " is quieter than " << loss;
}

// A one-shot cut short by its length must fade, not stop dead: its last 20 ms lie well under its loudest part.
TEST(AudioAssets, OneShotEffectsFadeOutAtTheEnd) {
    for (const char* name : EffectNames) {
        if (std::find_if(std::begin(LoopedEffects), std::end(LoopedEffects),
                         [&](const char* l) { return std::strcmp(l, name) == 0; }) != std::end(LoopedEffects))
            continue;
        Clip c = ReadOgg("sfx", name);
        const size_t window = std::min<size_t>(882, c.Frames() / 4);  // 20 ms, less for the shortest clicks
        ASSERT_GT(window, 0u) << name;
        double loudest = 0;
        for (size_t f = 0; f + window <= c.Frames(); f += window / 2)
            loudest = std::max(loudest, Rms(c, f, f + window));
        EXPECT_LT(Db(Rms(c, c.Frames() - window, c.Frames())), Db(loudest) - 24.0) << name << " stops dead";
    }
}

// Music is streamed from the package: about 90 kbit/s keeps it clean on phone speakers and headphones.
TEST(AudioAssets, MusicStaysWithinItsBitRate) {
    for (const char* name : TrackNames) {
        Clip c = ReadOgg("music", name);
        ASSERT_GT(c.Seconds(), 0) << name;
        double kbits =
            static_cast<double>(std::filesystem::file_size(AssetPath(std::string("music/") + name + ".ogg"))) * 8 /
            c.Seconds() / 1000;
        EXPECT_LE(kbits, 96.0) << name;
        EXPECT_GE(kbits, 48.0) << name << " is encoded too thin to stay clean";
    }
}

// The game plays every effect through the mixer's sample loader, which must take the Ogg files.
TEST(AudioAssets, EveryEffectLoadsThroughTheMixer) {
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_Quit();
        GTEST_SKIP() << "no audio device: " << Mix_GetError();
    }
    for (const char* name : EffectNames) {
        Mix_Chunk* chunk = Mix_LoadWAV(AssetPath(std::string("sfx/") + name + ".ogg").c_str());
        EXPECT_NE(chunk, nullptr) << name << ": " << Mix_GetError();
        if (chunk) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    SDL_Quit();
}

TEST(AudioAssets, EveryEffectIsShortAudibleUnclippedVorbis) {
    for (const char* name : EffectNames) {
        Clip c = ReadOgg("sfx", name);
        ASSERT_EQ(c.channels, 2) << name << ".ogg missing or not stereo Vorbis";
        EXPECT_EQ(c.rate, 44100) << name;
        EXPECT_GT(c.Seconds(), 0.02) << name;
        EXPECT_LT(c.Seconds(), 3.0) << name;
        EXPECT_GT(Db(Rms(c, 0, c.Frames())), -45.0) << name << " is (nearly) silent";
        EXPECT_LT(Peak(c), 1.0f) << name << " clips";
    }
}

TEST(AudioAssets, EveryTrackIsLongAudibleStereoVorbis) {
    for (const char* name : TrackNames) {
        Clip c = ReadOgg("music", name);
        ASSERT_EQ(c.channels, 2) << name << ".ogg missing or not stereo Vorbis";
        EXPECT_EQ(c.rate, 44100) << name;
        EXPECT_GE(c.Seconds(), 45.0) << name;
        EXPECT_LT(c.Seconds(), 90.0) << name;
        EXPECT_GT(Db(Rms(c, 0, c.Frames())), -35.0) << name << " is (nearly) silent";
        EXPECT_LT(Peak(c), 1.0f) << name << " clips";
    }
}

TEST(AudioAssets, LoopsJoinWithoutClickOrGap) {
    for (const char* name : TrackNames) ExpectSeamlessLoop(ReadOgg("music", name));
    for (const char* name : LoopedEffects) ExpectSeamlessLoop(ReadOgg("sfx", name));
}

TEST(AudioAssets, NoClipIsACopyOfAnother) {
    std::vector<Clip> clips;
    for (const char* name : EffectNames) clips.push_back(ReadOgg("sfx", name));
    for (const char* name : TrackNames) clips.push_back(ReadOgg("music", name));
    for (size_t i = 0; i < clips.size(); ++i) {
        ASSERT_GT(clips[i].Frames(), 0u) << clips[i].name;
        for (size_t j = i + 1; j < clips.size(); ++j)
            EXPECT_LT(Likeness(clips[i], clips[j]), 0.95) << clips[i].name << " sounds like " << clips[j].name;
    }
}

// A loud sample run anywhere in an effect would be a click: the ends of one-shot effects fade to silence.
TEST(AudioAssets, OneShotEffectsEndQuietly) {
    for (const char* name : EffectNames) {
        if (std::find_if(std::begin(LoopedEffects), std::end(LoopedEffects),
                         [&](const char* l) { return std::strcmp(l, name) == 0; }) != std::end(LoopedEffects))
            continue;
        Clip c = ReadOgg("sfx", name);
        ASSERT_GT(c.Frames(), 0u) << name;
        for (int ch = 0; ch < c.channels; ++ch)
            EXPECT_LT(std::abs(c.At(c.Frames() - 1, ch)), 0.003f) << name << " stops on a step";  // Vorbis noise floor
    }
}
