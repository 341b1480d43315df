#pragma once
// The music player: one background track at a time, restarted from its beginning on every request.
#include <array>

#include "engine/AudioSource.h"
#include "engine/Behaviour.h"

namespace q {

class MusicController : public Behaviour {
public:
    static inline MusicController* Music = nullptr;
    // 0 home, 1 video poker, 2 blackjack, 3 slot machines.
    std::array<AudioClip*, 4> MusicClips{};
    AudioSource* audiosource = nullptr;

    static const std::array<const char*, 4>& Names();
    void LoadClips();

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void BG_Home();
    void BG_VideoPoker();
    void BG_BlackJack();
    void BG_SlotMachine();
    void MusicON();
    void MusicOFF();

private:
    void Play(int index);
    // Starts the track if its file is in; false while it is not (a game's package still downloading).
    bool StartTrack(int index);
    int waiting_ = -1;  // the track asked for before its file arrived; the old one plays on until it does
};

}  // namespace q
