#include "audio/MusicController.h"

#include "engine/SingleInstance.h"

namespace q {

const std::array<const char*, 4>& MusicController::Names() {
    static const std::array<const char*, 4> names = {"BG_Home", "BG_VideoPoker", "BG_BlackJack", "BG_SlotMachine"};
    return names;
}

void MusicController::LoadClips() {
    for (size_t i = 0; i < MusicClips.size(); ++i) MusicClips[i] = Assets::Clip(Names()[i], true);
}

void MusicController::Awake() {
    if (!ClaimInstance(this, Music)) return;
    DontDestroyOnLoad(gameObject);
}

void MusicController::OnDestroy() {
    ReleaseInstance(this, Music);
}

void MusicController::Play(int index) {
    bool muted = !audiosource || audiosource->mute();
    SoundHistory::Record(Names()[static_cast<size_t>(index)], true, muted);
    if (!audiosource) return;
    audiosource->clip = MusicClips[static_cast<size_t>(index)];
    audiosource->Play();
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
