#include "platform/sdl/SdlAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/Log.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace q {
namespace {
#ifdef __EMSCRIPTEN__
SdlAudio* g_browserDecodes = nullptr;  // where the browser's decodes go
// clang-format off
EM_JS(int, quintaro_decode_clip, (int id, const char* path, int rate), {
    return Module.quintaroDecodeClip ? Module.quintaroDecodeClip(id, UTF8ToString(path), rate) : 0;
});
// clang-format on
#endif
int MixVolume(float v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME));
}
}  // namespace

SdlAudio::SdlAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Debug::LogWarning(std::string("audio: no audio system (") + SDL_GetError() + "); running silently");
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    // Float samples, so the sum can pass full scale on its way into the limiter instead of wrapping.
    if (Mix_OpenAudioDevice(44100, AUDIO_F32SYS, 2, 1024, nullptr, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
        Debug::LogWarning(std::string("audio: no audio device (") + Mix_GetError() + "); running silently");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    int rate = 44100, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    rate_ = rate;
    stage_ = std::make_unique<MixStage>(rate);
    Mix_AllocateChannels(0);  // the stage plays the effects
    Mix_SetPostMix(&SdlAudio::PostMix, this);
    open_ = true;
#ifdef __EMSCRIPTEN__
    g_browserDecodes = this;
#endif
}

void SdlAudio::PostMix(void* self, uint8_t* stream, int bytes) {
    auto* audio = static_cast<SdlAudio*>(self);
    std::lock_guard<std::mutex> lock(audio->mixMutex_);
    audio->stage_->Render(reinterpret_cast<float*>(stream), static_cast<size_t>(bytes) / (2 * sizeof(float)));
}

SdlAudio::~SdlAudio() {
#ifdef __EMSCRIPTEN__
    if (g_browserDecodes == this) g_browserDecodes = nullptr;
#endif
    if (worker_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        worker_.join();
    }
    for (auto& d : decoded_)
        if (d.chunk) Mix_FreeChunk(d.chunk);
    if (open_) {
        Mix_SetPostMix(nullptr, nullptr);
        Mix_HaltMusic();
    }
    for (auto& c : clips_) {
        if (c.chunk) Mix_FreeChunk(c.chunk);
        if (c.stream) Mix_FreeMusic(c.stream);
    }
    if (open_) {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

ClipId SdlAudio::Load(const std::string& path, bool music) {
    for (size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].path == path && clips_[i].music == music) return static_cast<ClipId>(i);
    Clip c;
    c.path = path;
    c.music = music;
    if (open_ && music) {
        c.stream = Mix_LoadMUS(path.c_str());  // streamed: opening reads only the headers
        if (!c.stream) {
            Debug::LogError("audio: cannot read " + path + ": " + Mix_GetError());
            return -1;
        }
    } else if (open_) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) {
            Debug::LogError("audio: cannot read " + path);
            return -1;
        }
#ifdef __EMSCRIPTEN__
        // The page has no threads: the browser decodes the effect on its own (BrowserDecoded), or where it
        // cannot, the effect decodes here, inside the frame.
        if (quintaro_decode_clip(static_cast<int>(clips_.size()), path.c_str(), rate_)) {
            c.decoding = true;
        } else {
            c.chunk = Mix_LoadWAV(path.c_str());
            if (!c.chunk) {
                Debug::LogError("audio: cannot read " + path + ": " + Mix_GetError());
                return -1;
            }
        }
#else
        c.decoding = true;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            jobs_.emplace_back(static_cast<ClipId>(clips_.size()), path);
        }
        if (!worker_.joinable()) worker_ = std::thread([this] { Decode(); });
        wake_.notify_one();
#endif
    } else {
        // Silent: the clip is only checked for existence, so a broken asset still shows up in the log.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) {
            Debug::LogError("audio: cannot read " + path);
            return -1;
        }
    }
    clips_.push_back(c);
    return static_cast<ClipId>(clips_.size() - 1);
}

const SdlAudio::Clip* SdlAudio::Find(ClipId clip) const {
    if (clip < 0 || static_cast<size_t>(clip) >= clips_.size()) return nullptr;
    return &clips_[static_cast<size_t>(clip)];
}

void SdlAudio::Decode() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (stop_) break;
        auto [id, path] = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        Decoded d;
        d.id = id;
        d.chunk = Mix_LoadWAV(path.c_str());
        if (!d.chunk) d.error = Mix_GetError();
        lock.lock();
        decoded_.push_back(std::move(d));
    }
    lock.unlock();
    SDL_TLSCleanup();  // SDL keeps this thread's error text in storage only SDL's own threads free
}

#ifdef __EMSCRIPTEN__
void SdlAudio::BrowserDecoded(ClipId id, float* pcm, size_t frames) {
    if (id < 0 || static_cast<size_t>(id) >= clips_.size()) {
        free(pcm);
        return;
    }
    Decoded d;
    d.id = id;
    if (pcm) {
        d.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(pcm), static_cast<Uint32>(frames * 2 * sizeof(float)));
        if (d.chunk)
            d.chunk->allocated = 1;  // the chunk owns the samples from here on
        else
            free(pcm);
    }
    if (!d.chunk) {  // the browser could not read it: the mixer tries, and says why if it cannot either
        d.chunk = Mix_LoadWAV(clips_[static_cast<size_t>(id)].path.c_str());
        if (!d.chunk) d.error = Mix_GetError();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    decoded_.push_back(std::move(d));
}
#endif

void SdlAudio::Poll() {
    std::vector<Decoded> done;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (decoded_.empty()) return;
        done.swap(decoded_);
    }
    for (Decoded& d : done) {
        Clip& c = clips_[static_cast<size_t>(d.id)];
        c.decoding = false;
        c.chunk = d.chunk;
        if (!c.chunk) Debug::LogError("audio: cannot read " + c.path + ": " + d.error);
        std::vector<std::pair<float, SoundBus>> waiting;
        waiting.swap(c.waiting);
        if (c.chunk)
            for (auto [volume, bus] : waiting) Play(c, volume, bus);
    }
}

void SdlAudio::PlayOneShot(ClipId clip, float volume, SoundBus bus) {
    Clip* c = clip >= 0 && static_cast<size_t>(clip) < clips_.size() ? &clips_[static_cast<size_t>(clip)] : nullptr;
    if (!open_ || !c) return;
    if (c->decoding) {
        Poll();
        if (c->decoding) {
            if (c->waiting.size() < MixStage::kVoices) c->waiting.emplace_back(volume, bus);
            return;
        }
    }
    if (c->chunk) Play(*c, volume, bus);
}

void SdlAudio::Play(const Clip& c, float volume, SoundBus bus) {
    // The chunk was converted to the device's format: interleaved stereo floats.
    const PcmView pcm{reinterpret_cast<const float*>(c.chunk->abuf), c.chunk->alen / (2 * sizeof(float))};
    std::lock_guard<std::mutex> lock(mixMutex_);
    stage_->Play(pcm, volume, bus);
}

size_t SdlAudio::Playing() {
    if (!open_) return 0;
    std::lock_guard<std::mutex> lock(mixMutex_);
    return stage_->playing();
}

void SdlAudio::PlayMusic(ClipId clip, bool loop, float volume) {
    // A clip loaded as an effect, or while running silently, has no stream and is ignored.
    const Clip* c = Find(clip);
    if (!open_ || !c || !c->stream) return;
    Mix_VolumeMusic(MixVolume(volume));
    if (Mix_PlayMusic(c->stream, loop ? -1 : 1) != 0) Debug::LogError("audio: cannot play " + c->path);
}

void SdlAudio::SetMusicVolume(float volume) {
    // Volume 0 keeps the stream running, so unmuting picks the track up where it has got to.
    if (open_) Mix_VolumeMusic(MixVolume(volume));
}

void SdlAudio::StopMusic() {
    if (open_) Mix_HaltMusic();
}

}  // namespace q

#ifdef __EMSCRIPTEN__
// An effect the browser decoded (interleaved stereo floats at the device's rate, malloc'd, handed over), or
// nullptr when it could not.
extern "C" EMSCRIPTEN_KEEPALIVE void quintaro_web_clip_decoded(int id, float* pcm, int frames) {
    if (q::g_browserDecodes)
        q::g_browserDecodes->BrowserDecoded(id, pcm, static_cast<size_t>(std::max(frames, 0)));
    else
        free(pcm);
}
#endif
