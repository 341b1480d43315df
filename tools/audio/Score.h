#pragma once
// The parsed form of one score file: timing settings, sampled voices played through the General MIDI bank, and
// synthesised layers. Times of notes are in beats; layers are in seconds.
#include <stdexcept>
#include <string>
#include <vector>

namespace qaudio {

// Every failure carries "file:line: error: ..." so a broken score names itself in the build log.
struct ScoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] inline void Fail(const std::string& file, int line, const std::string& what) {
    throw ScoreError(file + ":" + std::to_string(line) + ": error: " + what);
}

struct NoteEvent {
    double beat = 0;    // onset, straight time (swing is applied when rendering)
    double length = 0;  // beats
    int key = 60;       // MIDI key
    int velocity = 90;  // 1..127
    bool drum = false;  // drum names are never transposed
};

struct ControlEvent {
    double beat = 0;
    int controller = 0;
    int value = 0;
};

struct Voice {
    std::string name;
    int line = 0;
    bool drums = false;
    int bank = 0;
    int program = 0;
    int volume = 100;    // CC 7
    int pan = 64;        // CC 10, 0 left .. 127 right
    int reverb = 40;     // CC 91 send
    int chorus = 0;      // CC 93 send
    double level = 1.0;  // velocity scale
    double gate = 0.92;  // part of each note's length that the key is held
    double length = 0;   // beats covered by the voice's line
    std::vector<NoteEvent> notes;
    std::vector<ControlEvent> controls;
};

enum class Wave { Sine, Triangle, Square, Saw, White, Pink, Brown };
enum class FilterKind { None, LowPass, HighPass, BandPass };

struct Partial {
    double ratio = 1;
    double amp = 1;
};

// One synthesised sound: an oscillator or noise source through an envelope and an optional swept filter,
// optionally repeated.
struct Layer {
    int line = 0;
    Wave wave = Wave::Sine;
    double at = 0;
    double dur = 0.1;
    double freqFrom = 440, freqTo = 440;
    double attack = 0.002;
    double release = 0.01;
    double decay = 0;  // exponential time constant in seconds, 0 = none
    double gainDb = 0;
    double pan = 0;  // -1 left .. 1 right
    FilterKind filter = FilterKind::None;
    double cutoffFrom = 1000, cutoffTo = 1000;
    double q = 0.7;
    std::vector<Partial> partials{{1, 1}};
    double partialDecay = 0;                   // higher partials die faster: decay / ratio^partialDecay
    double vibratoRate = 0, vibratoDepth = 0;  // Hz, semitones
    double tremoloRate = 0, tremoloDepth = 0;  // Hz, 0..1
    double fmRatio = 0, fmIndexFrom = 0, fmIndexTo = 0;
    int repeat = 1;
    double every = 0.1;
    double step = 0;    // semitones added per repeat
    double fade = 0;    // dB lost per repeat
    double jitter = 0;  // seconds of random onset shift per repeat
    double wet = 0.15;  // reverb send
    unsigned seed = 1;
};

struct Score {
    std::string file;
    double tempo = 120;  // quarter notes per minute
    int meter = 4;       // beats per bar
    double swing = 0.5;  // share of a beat given to its first eighth
    double humanizeMs = 0;
    int humanizeVelocity = 0;
    int bars = 0;           // loop length in bars (music)
    double seconds = 0;     // fixed length in seconds (effects), 0 = until the sound ends
    bool loop = false;      // wrap the tail into the start so the file repeats seamlessly
    double tail = 2.0;      // seconds rendered past the end for release and reverb
    double peakDb = -1.0;   // normalised peak, or the ceiling when a loudness is asked for
    bool levelled = false;  // true: normalise to `loudnessLufs` instead of to the peak
    double loudnessLufs = 0;
    double fadeIn = 0;      // seconds, effects only
    double fadeOut = 0.02;  // seconds, effects that are not loops
    double roomSize = 0.5, damping = 0.4, width = 0.8, reverbLevel = 0.5;
    double chorusLevel = 1.2;
    std::vector<Voice> voices;
    std::vector<Layer> layers;

    double BeatsPerBar() const { return meter; }
    double LoopBeats() const { return bars * static_cast<double>(meter); }
    // Seconds from the start for a straight-time beat, with swing on the off-beat eighths.
    double TimeOf(double beat) const;
};

}  // namespace qaudio
