// quintaro_audio_render: turns one score file into one Ogg Vorbis effect or music track.
// Usage: quintaro_audio_render --soundfont FILE [--max-seconds S] [--min-seconds S] [--quality Q] SCORE OUTPUT.ogg
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "AudioBuffer.h"
#include "FluidRenderer.h"
#include "LayerSynth.h"
#include "Loudness.h"
#include "ScoreParser.h"
#include "VorbisWriter.h"

using namespace qaudio;

namespace {

// A limit of 0 seconds means that limit is not checked.
struct Options {
    std::string soundFont, score, output;
    double maxSeconds = 0, minSeconds = 0;
    float quality = 0.5f;
};

// The size test comes first because the subtraction would wrap round for a string shorter than the
// tail.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Renders both kinds of voice at the same length, mixes them, finishes the ends and sets the
// level. The length comes from the bars if given, else from the fixed seconds, else from whichever
// renderer ends last. Levelling comes last because folding, trimming and fading can all change the
// peak.
AudioBuffer RenderScore(const Score& score, const std::string& soundFont) {
    FluidRenderer fluid(score, soundFont);
    LayerSynth layers(score);
    double length = 0;
    if (score.bars > 0)
        length = score.TimeOf(score.LoopBeats());
    else if (score.seconds > 0)
        length = score.seconds;
    else
        length = std::max(fluid.End(), layers.End());
    // The tail is extra room for ringing sound: a 2 s score with a tail of 0.5 s renders 110250
    // frames, of which 88200 are the loop.
    size_t loopFrames = static_cast<size_t>(std::lround(length * SampleRate));
    size_t frames = loopFrames + static_cast<size_t>(score.tail * SampleRate);

    AudioBuffer mix = fluid.Render(frames);
    mix.Mix(layers.Render(frames));

    // A loop keeps its exact length and gets no trim or fade, as either would be heard at the
    // seam.
    if (score.loop) {
        // Whatever rings past the loop point sounds over the start on the next pass.
        mix.FoldInto(loopFrames);
    } else {
        // A score with a set duration gives up its tail here; otherwise the tail stays until the
        // trim finds where it goes quiet.
        if (score.seconds > 0) mix.Resize(loopFrames);
        mix.TrimTail(-66.0f, 0.01);
        mix.FadeIn(score.fadeIn);
        // Worked out after the trim, and held to a quarter of what is left: a 0.4 s effect fades
        // for at most 0.1 s.
        mix.FadeOut(std::min(score.fadeOut, static_cast<double>(mix.Frames()) / SampleRate / 4));
    }
    float peak = mix.Peak();
    // Must come before the division by the peak below. The threshold is -100 dBFS.
    if (peak < 1e-5f) throw ScoreError(score.file + ":1: error: the score renders silence");
    const double ceiling = std::pow(10.0, score.peakDb / 20.0);
    // Without loudness levelling the peak itself is moved to the ceiling: at -6 dB the ceiling is
    // about 0.5, so a peak of 0.25 is doubled.
    if (!score.levelled) {
        mix.Scale(static_cast<float>(ceiling / peak));
        return mix;
    }
    // Levelled by how loud it sounds, so effects of one kind sit together whatever their peaks.
    const double lufs = IntegratedLoudness({&mix.left, &mix.right}, SampleRate);
    // A difference in LUFS is a gain in decibels: measured -22 with a target of -16 gives +6 dB, a
    // factor of about 2.
    const double gain = std::pow(10.0, (score.loudnessLufs - lufs) / 20.0);
    // Stops instead of limiting or clipping; the small margin absorbs rounding. If no block passes
    // the loudness gates, lufs is minus infinity, the gain is infinite and the clip is rejected
    // here too.
    if (peak * gain > ceiling * 1.0001)
        throw ScoreError(score.file + ":1: error: loudness " + std::to_string(score.loudnessLufs) +
                         " LUFS would peak at " + std::to_string(20.0 * std::log10(peak * gain)) +
                         " dBFS, above the ceiling of " + std::to_string(score.peakDb) + " dBFS");
    mix.Scale(static_cast<float>(gain));
    return mix;
}

// Both duration limits are checked on the finished mix, after trimming, and before anything is
// written. Failures leave as exceptions, which main turns into an exit code.
int Run(const Options& o) {
    Score score = ScoreParser::ParseFile(o.score);
    AudioBuffer mix = RenderScore(score, o.soundFont);
    double seconds = static_cast<double>(mix.Frames()) / SampleRate;
    if (o.maxSeconds > 0 && seconds > o.maxSeconds)
        throw ScoreError(o.score + ":1: error: renders " + std::to_string(seconds) + " s, the limit is " +
                         std::to_string(o.maxSeconds) + " s");
    if (o.minSeconds > 0 && seconds < o.minSeconds)
        throw ScoreError(o.score + ":1: error: renders " + std::to_string(seconds) + " s, at least " +
                         std::to_string(o.minSeconds) + " s are needed");

    // Write beside the target and rename, so a failed run never leaves a half file that looks current.
    std::string temp = o.output + ".part";
    auto folder = std::filesystem::path(o.output).parent_path();
    // A bare file name has an empty parent path, and then there is no folder to create.
    if (!folder.empty()) std::filesystem::create_directories(folder);
    VorbisWriter::Write(mix, temp, o.quality);
    // The temporary file sits in the same folder as the target, so this is a rename within one
    // file system and replaces an earlier output.
    std::filesystem::rename(temp, o.output);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i on to the option's value, so the main loop does not take that value for a
        // positional argument.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "quintaro_audio_render: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        auto number = [&]() {
            std::string v = value();
            char* end = nullptr;
            double d = std::strtod(v.c_str(), &end);
            // The whole text must be a number, so "3s" is refused. An empty value needs its own
            // test, because the parse then stops at the terminator and looks complete. Infinity
            // and NaN are refused as well.
            if (v.empty() || *end != '\0' || !std::isfinite(d)) {
                std::fprintf(stderr, "quintaro_audio_render: %s needs a number, not '%s'\n", a.c_str(), v.c_str());
                std::exit(2);
            }
            return d;
        };
        if (a == "--soundfont")
            o.soundFont = value();
        else if (a == "--max-seconds")
            o.maxSeconds = number();
        else if (a == "--min-seconds")
            o.minSeconds = number();
        else if (a == "--quality")
            o.quality = static_cast<float>(number());
        else
            positional.push_back(a);
    }
    // Unknown options land among the positional arguments, so a mistyped option name normally
    // shows up here as a wrong count and prints the usage.
    if (positional.size() != 2 || !EndsWith(positional[1], ".ogg") || o.quality < -0.1f || o.quality > 1.0f) {
        std::fprintf(stderr,
                     "usage: quintaro_audio_render --soundfont FILE [--max-seconds S] [--min-seconds S] "
                     "[--quality -0.1..1] SCORE OUTPUT.ogg\n");
        return 2;
    }
    o.score = positional[0];
    o.output = positional[1];
    // Exit code 1 means the render failed, while 2 is kept for a bad command line.
    try {
        return Run(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
