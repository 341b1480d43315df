/*
 * Plays clips through the platform: effects are fired and forgotten, while music goes through one
 * stream that the sources share. musicOwner_ is the source that last started music, and volume
 * changes and stops reach the stream only from that source, so one that lost the stream cannot
 * silence its successor. SoundHistory is a separate log, stamped with the frame number.
 */
#include "engine/AudioSource.h"

#include "engine/RecentList.h"
#include "engine/Time.h"

namespace q {
namespace {
RecentList<SoundRecord, 20000>& History() {
    static RecentList<SoundRecord, 20000> h;
    return h;
}
}  // namespace

void SoundHistory::Record(const std::string& name, bool music, bool muted) {
    History().Add({name, music, muted, Time::frameCount});
}
const std::vector<SoundRecord>& SoundHistory::All() { return History().Items(); }
uint64_t SoundHistory::Total() { return History().Total(); }
size_t SoundHistory::IndexOf(uint64_t position) { return History().IndexOf(position); }
void SoundHistory::Clear() { History().Clear(); }

void AudioSource::SetMute(bool value) {
    mute_ = value;
    if (musicOwner_ == this && playing_)
        if (auto* p = Assets::GetPlatform()) p->SetMusicVolume(mute_ ? 0.f : volume);
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
    // A muted one-shot is dropped before Load, so it reads no file.
    if (!oneShot || mute_ || Assets::Load(oneShot) < 0) return;
    if (auto* p = Assets::GetPlatform()) p->PlayOneShot(oneShot->id, volume * volumeScale, oneShot->bus);
}

void AudioSource::Play() {
    if (!clip) return;
    auto* p = Assets::GetPlatform();
    Assets::Load(clip);
    // Set even if the clip failed to load, and still set after an effect has ended: Stop clears
    // it.
    playing_ = true;
    if (clip->music) {
        musicOwner_ = this;
        if (p && clip->id >= 0) p->PlayMusic(clip->id, loop, mute_ ? 0.f : volume);
    } else if (!mute_ && p && clip->id >= 0) {
        p->PlayOneShot(clip->id, volume, clip->bus);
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
