/*
 * Plays the game's effects by catalogue position. LoadClips fills one clip slot per entry of
 * Names() and gives each loaded clip its mixing bus; the named methods then pass a fixed index
 * through Play to PlayIndex, which records the request and plays a one-shot on the shared source.
 * Names(), SoundClips and the numbers in the named methods have to keep the same order. The
 * instance that claims the Sound slot is kept across scene loads.
 */
#include "audio/SoundController.h"

#include <algorithm>
#include <string_view>

#include "engine/Assets.h"
#include "engine/SingleInstance.h"

namespace q {
namespace {
// Wins and gift openings duck the music and the reel and wheel loops while they sound.
constexpr std::string_view kCelebrations[] = {
    "VideoPoker_Win", "BlackJack_Win",   "WinSmall", "WinMedium", "WinBig",   "WinSpecial", "EarnSmall",
    "EarnBig",        "CallBackSuccess", "Bonus",    "SpinBonus", "OpenGift", "OpenGiftEnd"};
// Sounds that go on the loop bus; a name in neither list is an ordinary effect.
constexpr std::string_view kLoops[] = {"SpinLoop", "SpinLoopFast", "SpinningSound"};

// Picks the bus by exact name, with celebrations tested first: WinBig gives Celebration, SpinLoop
// gives Loop, and ReelStop, which is in neither list, gives Effect.
SoundBus BusOf(std::string_view name) {
    // std::find compares string_views here, so the text is matched and not the pointer.
    auto in = [name](const auto& list) { return std::find(std::begin(list), std::end(list), name) != std::end(list); };
    if (in(kCelebrations)) return SoundBus::Celebration;
    return in(kLoops) ? SoundBus::Loop : SoundBus::Effect;
}
}  // namespace

// The position of a name is its public index: ClickBtn is 0 and SpinLoopFast is 35. A new effect
// belongs at the end, with kClipCount raised to match; inserting one earlier would shift the
// numbers that the methods below rely on.
const std::array<const char*, SoundController::kClipCount>& SoundController::Names() {
    static const std::array<const char*, kClipCount> names = {"ClickBtn",
                                                              "VideoPoker_DealOrDrawCard",
                                                              "VideoPoker_Lose",
                                                              "VideoPoker_MoreCoin",
                                                              "PopupShow",
                                                              "VideoPoker_Win",
                                                              "BlackJack_Start",
                                                              "OpenGift",
                                                              "CloseBtn",
                                                              "BlackJack_Win",
                                                              "DisactiveButtonSound",
                                                              "OpenGiftEnd",
                                                              "CallBackSuccess",
                                                              "SpinningSound",
                                                              "In",
                                                              "Out",
                                                              "CameraSound",
                                                              "Intro",
                                                              "EarnSmall",
                                                              "EarnBig",
                                                              "Pay",
                                                              "Spin",
                                                              "SpinLoop",
                                                              "ReelStop",
                                                              "Click",
                                                              "WinSmall",
                                                              "WinMedium",
                                                              "WinBig",
                                                              "Lose",
                                                              "Bet",
                                                              "Impact",
                                                              "Beep",
                                                              "Bonus",
                                                              "WinSpecial",
                                                              "SpinBonus",
                                                              "SpinLoopFast"};
    return names;
}

void SoundController::Awake() {
    // A second instance fails the claim and returns here, so it is not marked to survive scene
    // loads.
    if (!ClaimInstance(this, Sound)) return;
    DontDestroyOnLoad(gameObject);
}

void SoundController::OnDestroy() { ReleaseInstance(this, Sound); }

void SoundController::LoadClips() {
    for (size_t i = 0; i < kClipCount; ++i) {
        SoundClips[i] = Assets::Clip(Names()[i]);
        // A slot can be null when no clip was found, so the bus is set only on a clip that exists.
        if (SoundClips[i]) SoundClips[i]->bus = BusOf(Names()[i]);
    }
}

// This and SoundOFF change only the source and leave the stored SOUND choice alone; without a
// source they do nothing.
void SoundController::SoundON() {
    if (audiosource) audiosource->SetMute(false);
}
void SoundController::SoundOFF() {
    if (audiosource) audiosource->SetMute(true);
}

// The shared end of the named methods, also open to callers that hold an index or want another
// volume; the named methods use the default scale of 1.
void SoundController::PlayIndex(int index, float volumeScale) {
    // Indexes outside 0 to 35 are dropped before they reach the history or the clip array.
    if (index < 0 || index >= kClipCount) return;
    // A missing source is recorded as muted, so the history still shows the request when nothing
    // can be heard.
    bool muted = !audiosource || audiosource->mute();
    SoundHistory::Record(Names()[static_cast<size_t>(index)], false, muted);
    if (audiosource) audiosource->PlayOneShot(SoundClips[static_cast<size_t>(index)], volumeScale);
}

void SoundController::Play(int index) { PlayIndex(index); }

// Each number from here on is the entry's position in Names(); ReelStop, for example, plays 23.
void SoundController::ClickBtn() { Play(0); }
void SoundController::VideoPoker_DealOrDrawCard() { Play(1); }
void SoundController::VideoPoker_Lose() { Play(2); }
void SoundController::VideoPoker_MoreCoin() { Play(3); }
void SoundController::PopupShow() { Play(4); }
void SoundController::VideoPoker_Win() { Play(5); }
void SoundController::BlackJack_Start() { Play(6); }
void SoundController::OpenGift() { Play(7); }
void SoundController::CloseBtn() { Play(8); }
void SoundController::BlackJack_Win() { Play(9); }
void SoundController::DisactiveButtonSound() { Play(10); }
void SoundController::OpenGiftEnd() { Play(11); }
void SoundController::CallBackSuccess() { Play(12); }
void SoundController::SpinningSound() { Play(13); }
void SoundController::In() { Play(14); }
void SoundController::Out() { Play(15); }
void SoundController::CameraSound() { Play(16); }
void SoundController::Intro() { Play(17); }
void SoundController::EarnSmall() { Play(18); }
void SoundController::EarnBig() { Play(19); }
void SoundController::Pay() { Play(20); }
void SoundController::Spin() { Play(21); }
void SoundController::SpinLoop() { Play(22); }
void SoundController::ReelStop() { Play(23); }
void SoundController::Click() { Play(24); }
void SoundController::WinSmall() { Play(25); }
void SoundController::WinMedium() { Play(26); }
void SoundController::WinBig() { Play(27); }
void SoundController::Lose() { Play(28); }
void SoundController::Bet() { Play(29); }
void SoundController::Impact() { Play(30); }
void SoundController::Beep() { Play(31); }
void SoundController::Bonus() { Play(32); }
void SoundController::WinSpecial() { Play(33); }
void SoundController::SpinBonus() { Play(34); }
void SoundController::SpinLoopFast() { Play(35); }

}  // namespace q
