#include "engine/AudioSource.h"

#include "engine/Time.h"

namespace q {
namespace {
std::vector<SoundRecord>& History() {
    static std::vector<SoundRecord> h;
    return h;
}
}  // namespace

void SoundHistory::Record(const std::string& name, bool music, bool muted) {
    History().push_back({name, music, muted, Time::frameCount});
}
const std::vector<SoundRecord>& SoundHistory::All() { return History(); }
void SoundHistory::Clear() { History().clear(); }

void AudioSource::SetMute(bool value) {
    mute_ = value;
    if (musicOwner_ == this && playing_)
        if (auto* p = Assets::GetPlatform()) p->SetMusicVolume(mute_ ? 0.f : volume);
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
    if (!oneShot || mute_ || Assets::Load(oneShot) < 0) return;
    if (auto* p = Assets::GetPlatform()) p->PlayOneShot(oneShot->id, volume * volumeScale);
}

void AudioSource::Play() {
    if (!clip) return;
    auto* p = Assets::GetPlatform();
    Assets::Load(clip);
    playing_ = true;
    if (clip->music) {
        musicOwner_ = this;
        if (p && clip->id >= 0) p->PlayMusic(clip->id, loop, mute_ ? 0.f : volume);
    } else if (!mute_ && p && clip->id >= 0) {
        p->PlayOneShot(clip->id, volume);
    }
}

void AudioSource::Stop() {
    playing_ = false;
    if (musicOwner_ == this) {
        if (auto* p = Assets::GetPlatform()) p->StopMusic();
        musicOwner_ = nullptr;
    }
}

void AudioSource::OnDestroy() {
    if (musicOwner_ == this) Stop();
}

}  // namespace q
