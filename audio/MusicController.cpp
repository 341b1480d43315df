/*
 * Plays one of four background tracks through a single source and remembers a request whose clip
 * is not available yet. Names() fixes the index shared by the clips, the history and the BG_
 * methods. Play records the request and tries to start it; Update retries a waiting one on later
 * frames.
 */
#include "audio/MusicController.h"

#include "engine/SingleInstance.h"

namespace q {

const std::array<const char*, 4>& MusicController::Names() {
    static const std::array<const char*, 4> names = {"BG_Home", "BG_VideoPoker", "BG_BlackJack", "BG_SlotMachine"};
    return names;
}

void MusicController::LoadClips() {
    // A track not in yet (a game's package in the browser) is looked up when it is asked for.
    for (size_t i = 0; i < MusicClips.size(); ++i)
        if (Assets::HasClip(Names()[i], true)) MusicClips[i] = Assets::Clip(Names()[i], true);
}

void MusicController::Awake() {
    if (!ClaimInstance(this, Music)) return;
    DontDestroyOnLoad(gameObject);
}

void MusicController::OnDestroy() { ReleaseInstance(this, Music); }

void MusicController::Play(int index) {
    bool muted = !audiosource || audiosource->mute();
    SoundHistory::Record(Names()[static_cast<size_t>(index)], true, muted);
    // A newer request replaces the waiting one, and a track that starts at once clears it, so an
    // old request cannot cut in later.
    waiting_ = StartTrack(index) ? -1 : index;
}

bool MusicController::StartTrack(int index) {
    // With no source there is nothing to wait for; true keeps Update from retrying for ever.
    if (!audiosource) return true;
    auto& clip = MusicClips[static_cast<size_t>(index)];
    const char* name = Names()[static_cast<size_t>(index)];
    if (!clip && Assets::HasClip(name, true)) clip = Assets::Clip(name, true);
    if (!clip) return false;
    audiosource->clip = clip;
    audiosource->Play();
    return true;
}

void MusicController::Update() {
    if (waiting_ >= 0 && StartTrack(waiting_)) waiting_ = -1;
}

void MusicController::BG_Home() { Play(0); }
void MusicController::BG_VideoPoker() { Play(1); }
void MusicController::BG_BlackJack() { Play(2); }
void MusicController::BG_SlotMachine() { Play(3); }
void MusicController::MusicON() {
    if (audiosource) audiosource->SetMute(false);
}
void MusicController::MusicOFF() {
    if (audiosource) audiosource->SetMute(true);
}

}  // namespace q
