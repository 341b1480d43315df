#pragma once
// SDL_mixer decodes the effects and streams the music; the effects are mixed over the music by the game's
// own stage (engine/MixStage) in the mixer's post-mix hook, so music and loops duck under celebrations and
// the sum is limited below full scale. Without an audio device everything still answers and nothing is heard. Effects
// decode on a worker thread (in the browser build: by the browser, on its own threads): the first play of one
// starts as soon as it is ready (a frame or two later) instead of stalling the frame.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/MixStage.h"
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
    void PlayOneShot(ClipId clip, float volume, SoundBus bus);
    void PlayMusic(ClipId clip, bool loop, float volume);
    void SetMusicVolume(float volume);
    void StopMusic();
    // Plays the one-shots that waited for their effect to decode (once a frame).
    void Poll();
    // Effects sounding now.
    size_t Playing();
#ifdef __EMSCRIPTEN__
    // The browser finished decoding an effect: `pcm` (malloc'd, interleaved stereo floats at the device's
    // rate) is handed over, or nullptr when it could not decode it.
    void BrowserDecoded(ClipId id, float* pcm, size_t frames);
#endif

private:
    struct Clip {
        std::string path;
        bool music = false;
        Mix_Chunk* chunk = nullptr;
        _Mix_Music* stream = nullptr;
        bool decoding = false;
        std::vector<std::pair<float, SoundBus>> waiting;  // plays asked for while it decodes
    };
    struct Decoded {
        ClipId id = -1;
        Mix_Chunk* chunk = nullptr;
        std::string error;
    };
    const Clip* Find(ClipId clip) const;
    void Play(const Clip& c, float volume, SoundBus bus);
    void Decode();
    static void PostMix(void* self, uint8_t* stream, int bytes);

    bool open_ = false;
    int rate_ = 44100;  // the device's
    std::unique_ptr<MixStage> stage_;
    std::mutex mixMutex_;  // the stage, between the game and the audio callback
    std::vector<Clip> clips_;
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<ClipId, std::string>> jobs_;
    std::vector<Decoded> decoded_;
    bool stop_ = false;
};

}  // namespace q
