#pragma once
// A source plays clips: one-shots that overlap freely, or (for music) one looping stream. A muted source
// stays silent but keeps going: a muted track keeps advancing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Behaviour.h"

namespace q {

class AudioSource : public Behaviour {
public:
    AudioClip* clip = nullptr;
    bool loop = false;
    float volume = 1;

    bool mute() const { return mute_; }
    void SetMute(bool value);
    void PlayOneShot(AudioClip* oneShot, float volumeScale = 1);
    void Play();  // from the start, also when it already plays
    void Stop();
    bool isPlaying() const { return playing_; }

    void OnDestroy() override;

private:
    bool mute_ = false;
    bool playing_ = false;
    static inline AudioSource* musicOwner_ = nullptr;  // the platform has one music stream
};

// What the game asked to hear, by operation name, for scripted runs and tests (the recent part of it).
struct SoundRecord {
    std::string name;
    bool music = false;
    bool muted = false;
    long frame = 0;
};

class SoundHistory {
public:
    static void Record(const std::string& name, bool music, bool muted);
    static const std::vector<SoundRecord>& All();
    // Sounds recorded since start, and the index in All() of the one at such a count (0 when it is gone).
    static uint64_t Total();
    static size_t IndexOf(uint64_t position);
    static void Clear();
};

}  // namespace q
