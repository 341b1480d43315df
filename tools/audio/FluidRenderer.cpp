/*
 * Turns the voices of a score into one time-sorted list of MIDI events and plays it through
 * FluidSynth into a float buffer. Render sets up the synthesiser, gives each voice a channel,
 * collects controls and notes, then alternates between rendering audio up to an event and applying
 * that event. The score is held by reference and must outlive the renderer.
 */
#include "FluidRenderer.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>

namespace qaudio {

namespace {

// For notes a is the key and b the velocity; for controls a is the controller number and b its
// value. The order field also tells the playback loop which call to make: 0 release, 1 control, 2
// press.
struct MidiEvent {
    size_t frame;
    int order;  // releases before controls before presses at the same frame
    int channel, a, b;
};

// FluidSynth numbers its levels from most to least severe, so this lets panics and errors through
// and drops warnings, information and debug output.
void QuietLog(int level, const char* message, void*) {
    if (level <= FLUID_ERR) std::fprintf(stderr, "fluidsynth: %s\n", message);
}

struct SynthDeleter {
    void operator()(fluid_synth_t* s) const { delete_fluid_synth(s); }
};
struct SettingsDeleter {
    void operator()(fluid_settings_t* s) const { delete_fluid_settings(s); }
};

}  // namespace

// Uses the gated length of each note and leaves out the random shift and any ringing after
// release. Without notes the result is 0.
double FluidRenderer::End() const {
    double end = 0;
    for (const auto& v : score.voices)
        for (const auto& n : v.notes) end = std::max(end, score.TimeOf(n.beat + n.length * v.gate));
    return end;
}

AudioBuffer FluidRenderer::Render(size_t frames) const {
    AudioBuffer out(frames);
    if (score.voices.empty()) return out;
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, QuietLog, nullptr);

    std::unique_ptr<fluid_settings_t, SettingsDeleter> settings(new_fluid_settings());
    fluid_settings_t* s = settings.get();
    fluid_settings_setnum(s, "synth.sample-rate", SampleRate);
    fluid_settings_setnum(s, "synth.gain", 0.5);
    fluid_settings_setint(s, "synth.polyphony", 256);
    fluid_settings_setint(s, "synth.reverb.active", 1);
    fluid_settings_setnum(s, "synth.reverb.room-size", score.roomSize);
    fluid_settings_setnum(s, "synth.reverb.damp", score.damping);
    fluid_settings_setnum(s, "synth.reverb.width", score.width * 100.0);
    fluid_settings_setnum(s, "synth.reverb.level", score.reverbLevel);
    fluid_settings_setint(s, "synth.chorus.active", score.chorusLevel > 0 ? 1 : 0);
    fluid_settings_setnum(s, "synth.chorus.level", score.chorusLevel);
    // Only the presets a score uses are read from the 140 MB bank.
    fluid_settings_setint(s, "synth.dynamic-sample-loading", 1);

    // Declared after the settings so that it is destroyed before them; the synthesiser must not
    // outlive the settings it was made from.
    std::unique_ptr<fluid_synth_t, SynthDeleter> synthPtr(new_fluid_synth(s));
    fluid_synth_t* synth = synthPtr.get();
    if (!synth) throw ScoreError(score.file + ":0: error: cannot start the synthesiser");
    int font = fluid_synth_sfload(synth, soundFont.c_str(), 1);
    if (font == FLUID_FAILED)
        throw ScoreError(soundFont + ": error: cannot load the sound font (package fluid-soundfont-gm)");

    std::vector<MidiEvent> events;
    int nextChannel = 0;
    // The fixed seed gives the same shifts and velocities on each run of the same build. Draws
    // follow voice and note order, so inserting a note changes the variation of those after it.
    std::mt19937 rng(20240611u);
    std::uniform_real_distribution<double> uni(-1.0, 1.0);
    bool drumChannelSet = false;
    for (const auto& v : score.voices) {
        int ch = 9;
        if (!v.drums) {
            // Channel 9, counted from 0, is the General MIDI drum channel. Melodic voices take 0
            // to 8 and then 10 to 15, which makes the limit of 15.
            if (nextChannel == 9) ++nextChannel;
            if (nextChannel > 15) Fail(score.file, v.line, "more than 15 melodic voices");
            ch = nextChannel++;
        }
        // Several drum voices share the drum channel; the first one sets its kit and mix.
        if (!v.drums || !drumChannelSet) {
            if (fluid_synth_program_select(synth, ch, font, v.bank, v.program) != FLUID_OK)
                Fail(score.file, v.line,
                     "no preset bank " + std::to_string(v.bank) + " program " + std::to_string(v.program) +
                         " in the sound font");
            // Volume, pan, reverb send and chorus send go in at frame 0 as controls, so the sort
            // puts them ahead of a note pressed at frame 0.
            events.push_back({0, 1, ch, 7, v.volume});
            events.push_back({0, 1, ch, 10, v.pan});
            events.push_back({0, 1, ch, 91, v.reverb});
            events.push_back({0, 1, ch, 93, v.chorus});
            drumChannelSet = drumChannelSet || v.drums;
        }
        for (const auto& c : v.controls)
            events.push_back({static_cast<size_t>(score.TimeOf(c.beat) * SampleRate), 1, ch, c.controller, c.value});
        for (const auto& n : v.notes) {
            // One shift serves both press and release, so a moved note keeps its length unless a
            // clamp below applies.
            double shift = score.humanizeMs > 0 ? uni(rng) * score.humanizeMs / 1000.0 : 0.0;
            int vel = n.velocity;
            if (score.humanizeVelocity > 0) vel += static_cast<int>(std::lround(uni(rng) * score.humanizeVelocity));
            // A press with velocity 0 means release in MIDI, hence the lower bound of 1. Velocity
            // 100 at level 1.5 would be 150 and is held at 127.
            vel = std::clamp(static_cast<int>(std::lround(vel * v.level)), 1, 127);
            double on = std::max(0.0, score.TimeOf(n.beat) + shift);
            // The release comes at least 10 ms (441 frames) after the press. If both fell on one
            // frame, the sort would put the release first and the note would hang.
            double off = std::max(on + 0.01, score.TimeOf(n.beat + n.length * v.gate) + shift);
            events.push_back({static_cast<size_t>(on * SampleRate), 2, ch, n.key, vel});
            events.push_back({static_cast<size_t>(off * SampleRate), 0, ch, n.key, 0});
        }
    }
    // The stable sort keeps insertion order among equals, so a voice's own controls at frame 0
    // still follow, and override, its setup values.
    std::stable_sort(events.begin(), events.end(), [](const MidiEvent& x, const MidiEvent& y) {
        return x.frame != y.frame ? x.frame < y.frame : x.order < y.order;
    });

    size_t cursor = 0;
    // Advances the synthesiser to the given frame in chunks of at most 4096, writing straight into
    // both channels. Clamping to the buffer length keeps events past the end from writing outside
    // it.
    auto renderTo = [&](size_t frame) {
        frame = std::min(frame, frames);
        while (cursor < frame) {
            int len = static_cast<int>(std::min<size_t>(frame - cursor, 4096));
            fluid_synth_write_float(synth, len, out.left.data() + cursor, 0, 1, out.right.data() + cursor, 0, 1);
            cursor += static_cast<size_t>(len);
        }
    };
    for (const auto& e : events) {
        renderTo(e.frame);
        if (e.order == 2)
            fluid_synth_noteon(synth, e.channel, e.a, e.b);
        else if (e.order == 0)
            fluid_synth_noteoff(synth, e.channel, e.a);
        else
            fluid_synth_cc(synth, e.channel, e.a, e.b);
    }
    // Renders on after the last event, so releases and reverb ring out to the end of the buffer.
    renderTo(frames);
    return out;
}

}  // namespace qaudio
