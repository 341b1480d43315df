#pragma once
// A slot scene's controller: the spin button with its affordability test, the out-of-coins hint, the
// machine's fade-in, debug keys and the trigger of the bonus game.
#include "engine/Behaviour.h"
#include "engine/SceneStatic.h"

namespace q {

class CanvasGroup;
class CustomSlot;
class ParticleSystem;
class TweenSprite;
class VimoUI;
class VimoBonusGame;
struct HitInfo;

class Vimo : public Behaviour {
public:
    // The out-of-coins hint is showing; it survives scene changes until a slot free-coin video pays.
    static inline ProcessStatic<bool> checktut{false};

    struct Tweens {
        TweenSprite *BonusTxt = nullptr, *tsIntro1 = nullptr, *tsWin = nullptr, *tsWinSpecial = nullptr;
    };
    struct Assets {
        Tweens tweens;
        ParticleSystem *particlePay = nullptr, *particlePrize = nullptr, *particleFreeSpin = nullptr;
        GameObject* effectParent = nullptr;  // where balloons and money amounts appear
    };

    GameObject* Finger = nullptr;
    GameObject* OverlayMoney = nullptr;
    CustomSlot* slot = nullptr;
    Assets assets;
    bool allowDebt = true;
    VimoUI* ui = nullptr;
    VimoBonusGame* bonusGame = nullptr;
    float transitionTime = 3;
    CanvasGroup* cg = nullptr;
    GameObject* mold = nullptr;

    // Subscribes to the machine and starts the fade-in (call once the fields are set).
    void Bind();
    void Update() override;
    void Play();
    void OnProcessHit(HitInfo* hit);
    void QueueBonus();
};

}  // namespace q
