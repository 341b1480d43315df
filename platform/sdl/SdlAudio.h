#pragma once
// SDL_mixer: effects on a pool of channels so one-shots overlap, music as one looping stream. Without an
// audio device everything still answers and nothing is heard. Effects decode on a worker thread: the first
// play of one starts as soon as it is ready (a frame or two later) instead of stalling the frame. The browser
// build has no threads and decodes them as they load.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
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
    // Plays the one-shots that waited for their effect to decode (once a frame).
    void Poll();

private:
    struct Clip {
        std::string path;
        bool music = false;
        Mix_Chunk* chunk = nullptr;
        _Mix_Music* stream = nullptr;
        bool decoding = false;
        std::vector<float> waiting;  // volumes of the plays asked for while it decodes
    };
    struct Decoded {
        ClipId id = -1;
        Mix_Chunk* chunk = nullptr;
        std::string error;
    };
    const Clip* Find(ClipId clip) const;
    void Play(const Clip& c, float volume);
    void Decode();

    bool open_ = false;
    std::vector<Clip> clips_;
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<ClipId, std::string>> jobs_;
    std::vector<Decoded> decoded_;
    bool stop_ = false;
};

}  // namespace q
