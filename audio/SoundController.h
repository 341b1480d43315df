#pragma once
// The effect player: one named operation per effect, each a one-shot on the one source.
#include <array>
#include <string>

#include "engine/AudioSource.h"
#include "engine/Behaviour.h"

namespace q {

class SoundController : public Behaviour {
public:
    static constexpr int kClipCount = 36;
    // Operation names in catalogue order; the clip files carry the same names.
    static const std::array<const char*, kClipCount>& Names();

    static inline SoundController* Sound = nullptr;
    std::array<AudioClip*, kClipCount> SoundClips{};
    AudioSource* audiosource = nullptr;

    void Awake() override;
    void OnDestroy() override;
    // Fills SoundClips from the asset folder.
    void LoadClips();

    void SoundON();
    void SoundOFF();

    void ClickBtn();
    void VideoPoker_DealOrDrawCard();
    void VideoPoker_Lose();
    void VideoPoker_MoreCoin();
    void PopupShow();
    void VideoPoker_Win();
    void BlackJack_Start();
    void OpenGift();
    void CloseBtn();
    void BlackJack_Win();
    void DisactiveButtonSound();
    void OpenGiftEnd();
    void CallBackSuccess();
    void SpinningSound();
    void In();
    void Out();
    void CameraSound();
    void Intro();
    void EarnSmall();
    void EarnBig();
    void Pay();
    void Spin();
    void SpinLoop();
    void ReelStop();
    void Click();
    void WinSmall();
    void WinMedium();
    void WinBig();
    void Lose();
    void Bet();
    void Impact();
    void Beep();
    void Bonus();
    void WinSpecial();
    void SpinBonus();
    void SpinLoopFast();

    // Plays entry `index` of the catalogue (an empty slot plays nothing).
    void PlayIndex(int index, float volumeScale = 1);

private:
    void Play(int index);
};

}  // namespace q
