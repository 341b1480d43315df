#pragma once
// SDL_mixer: effects on a pool of channels so one-shots overlap, music as one looping stream. Without an
// audio device everything still answers and nothing is heard.
#include <string>
#include <vector>

#include "engine/Platform.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace q {

class SdlAudio {
public:
    SdlAudio();
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool Open() const { return open_; }
    ClipId Load(const std::string& path, bool music);
    void PlayOneShot(ClipId clip, float volume);
    void PlayMusic(ClipId clip, bool loop, float volume);
    void SetMusicVolume(float volume);
    void StopMusic();

private:
    struct Clip {
        std::string path;
        bool music = false;
        Mix_Chunk* chunk = nullptr;
        _Mix_Music* stream = nullptr;
    };
    const Clip* Find(ClipId clip) const;

    bool open_ = false;
    std::vector<Clip> clips_;
};

}  // namespace q
