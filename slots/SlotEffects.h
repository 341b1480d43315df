#pragma once
// The slot machines' decorations: animated banners, speech balloons and floating money amounts. Each is a
// template; playing it makes a fresh copy that runs its tweens and removes itself, so several can overlap.
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/tween/Ease.h"

namespace q {

class CanvasGroup;
class Text;
class Image;
class Transform;

struct TSTween {
    float duration = 0.3f;
    Ease easeFade = Ease::Unset, easeScale = Ease::Unset, easeRotation = Ease::Unset, easeMove = Ease::Unset;
    float alpha = 1;
    float scale = 1;
    Vector3 rotation{0, 0, 0};
    Vector2 anchorPos{0, 0};
};

// A banner template: a picture with a caption. Copies are built from the same settings.
class TweenSprite : public Behaviour {
public:
    GameObject* targetParent = nullptr;
    std::vector<TSTween> tweens;
    float delay = 0;
    std::string sprite;  // a ribbon (kit/UiKit's RibbonLettering): the words go on its band
    Vector2 size{900, 260};
    Text* text = nullptr;  // the template's caption (its text and size are what copies show)
    int originalFontSize = 0;

    TweenSprite* SetText(const std::string& s, int fontSize);
    // Returns the copy (already removing itself when its steps end).
    GameObject* Play(float delaySeconds = -1);
};

// One running banner copy: plays its steps in order and removes itself.
class TweenSpriteCopy : public Behaviour {
public:
    std::vector<TSTween> tweens;
    size_t index = 0;
    CanvasGroup* cg = nullptr;
    void Next();
};

class VimoEffectBalloon : public Behaviour {
public:
    Text* textMain = nullptr;
    float moveY = -200;  // drifts up (y grows upwards on the canvas)
    float duration = 2;
    Ease easeMove = Ease::OutQuad;
    Ease easeScale = Ease::OutBack;

    VimoEffectBalloon* SetPos(float x, float y);
    void Play(const std::string& text, float seconds = 0);
    // A balloon under `parent` at local (x, y).
    static VimoEffectBalloon* Create(GameObject* parent, Vector2 pos);
};

class VimoEffectMoney : public Behaviour {
public:
    Text* textAmount = nullptr;
    Text* textHint = nullptr;
    CanvasGroup* cg = nullptr;
    Ease ease = Ease::OutQuad;

    // Amount text size: amount / 5 + 60, held to 60..150.
    static int FontSizeFor(int amount);
    VimoEffectMoney* SetText(int amount, const std::string& hint);
    void Play(float y, float duration);
    static VimoEffectMoney* Create(GameObject* parent, Vector2 pos);
};

// A symbol's talk line, by the current language ("Mew mew?" when it has none).
std::string RandomTalk(const std::vector<std::string>& en, const std::vector<std::string>& jp);

}  // namespace q
