#pragma once
// The lucky wheel's prizes and its two spin controls: the paid spin while the balance holds 100 coins, the
// spin after a video below that.
#include "engine/Behaviour.h"
#include "engine/SceneStatic.h"

namespace q {

class PrizeWheel;
class Text;

class SpinWheelController : public Behaviour {
public:
    static constexpr int kSpinCost = 100;
    // Context flag of the advert facade: 1 while a wheel video has been asked for and not yet paid.
    static inline ProcessStatic<int> isFreeSpin{0};

    GameObject* SpinNormal = nullptr;
    GameObject* SpinAfterWatchAds = nullptr;
    PrizeWheel* wheel = nullptr;
    Text* resultText = nullptr;  // "+500" or "TRY AGAIN" after a spin, until the next spin or the panel closes

    void Update() override;
    // Leaving the wheel forfeits a video spin not yet paid, so no other screen's video pays it.
    void OnDisable() override;

    // The spin-after-video control: asks for a "rewardedVideo"; its end spins the wheel once without charge.
    void WatchAdsToSpin();
    // The finished video's rule: the free spin (after the running one, if any).
    void FreeSpinCallBack();
    // Installed into the advert facade ahead of its other finished-video rules.
    static bool FinishedVideoRule();

    void SpinResult1();
    void SpinResult2();
    void SpinResult3();
    void SpinResult4();
    void SpinResult5();
    void SpinResult6();
    void SpinResult7();
    void SpinResult8();
    void SpinResult9();
    void SpinResult10();
    // Handler n (1..10) of the prize table; false for any other n.
    bool SpinResult(int n);
    // Coins handler n pays (0 for a losing slot or an unknown n).
    static int PrizeCoins(int n);

private:
    Routine SpinWhenIdle(PrizeWheel* target);
    void Win(int number, int coins);
    void Lose(int number);
};

// Makes the advert facade check the wheel's flag before its other finished-video rules.
void InstallLuckyWheelAdvertRule();

}  // namespace q
