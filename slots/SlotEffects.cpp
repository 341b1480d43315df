/*
 * Builds short-lived UI pieces from labels and pictures, animates them with tweens and destroys
 * them when their time is up. A banner stays as a template: its Play builds a separate object with
 * its own copy of the step list, and Next walks that list one step at a time. Balloons and money
 * amounts are not copied: Create builds the object, and its Play moves that same object and
 * destroys it at the end, so every showing needs a new Create. For money, SetText belongs between
 * Create and Play, because it shifts the position from which Play works out its target.
 */
#include "slots/SlotEffects.h"

#include <algorithm>

#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/tween/Tw.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kit/Lang.h"
#include "kit/UiKit.h"

namespace q {

// A size of 0 or less brings back the caption's first size, which is remembered on the first call:
// with a caption of 60, asking for 90 and later for 0 gives 90, then 60.
TweenSprite* TweenSprite::SetText(const std::string& s, int fontSize) {
    if (!text) return this;
    if (originalFontSize == 0) originalFontSize = text->fontSize;
    text->text = s;
    text->fontSize = fontSize > 0 ? fontSize : originalFontSize;
    return this;
}

GameObject* TweenSprite::Play(float delaySeconds) {
    GameObject* parent = targetParent ? targetParent : gameObject->parent();
    auto* copy = GameObject::Create(gameObject->name + "Copy", parent);
    auto* t = copy->transform;
    t->SetAnchors(gameObject->transform->anchorMin, gameObject->transform->anchorMax);
    t->pivot = gameObject->transform->pivot;
    t->anchoredPosition = gameObject->transform->anchoredPosition;
    t->sizeDelta = size;
    // Zero scale hides the banner until a step with a scale ease enlarges it.
    t->localScale = {0, 0, 1};
    auto* cg = copy->AddComponent<CanvasGroup>();
    cg->blocksRaycasts = false;
    if (!sprite.empty()) {
        auto* img = ui::FillPicture(copy, "Art", sprite);
        img->preserveAspect = true;  // the band keeps its shape, so the words know where it is
        img->raycastTarget = false;
    }
    if (text) {
        const ui::RibbonSpot band = ui::RibbonLettering(size);
        auto* label =
            ui::Label(copy, "Text", text->text, ui::kCenter, band.pos, band.size, text->fontSize, text->color);
        label->effect = Text::Effect::Outline;
        label->raycastTarget = false;
        // The size asked for, or smaller when the text would not fit the ribbon's band.
        label->bestFit = true;
        label->bestFitMaxSize = text->fontSize;
        // A caption smaller than 30 becomes its own lower bound, so the minimum never exceeds the
        // maximum.
        label->bestFitMinSize = std::min(text->fontSize, 30);
    }
    auto* runner = copy->AddComponent<TweenSpriteCopy>();
    runner->tweens = tweens;
    runner->cg = cg;
    if (delay == 0 || (delaySeconds == 0)) {
        runner->Next();
    } else {
        // A negative argument, which is the default, selects the template's own delay.
        const float wait = delaySeconds < 0 ? delay : delaySeconds;
        Tw::DelayedCall(
            wait, [runner] { runner->Next(); }, copy);
    }
    return copy;
}

void TweenSpriteCopy::Next() {
    if (index >= tweens.size()) {
        Destroy(gameObject);
        return;
    }
    const TSTween& s = tweens[index++];
    // This timer, not the tweens, leads to the next step, so a step with no ease set acts as a
    // pause. The floor gives a step of zero length a brief wait too.
    Tw::Timer(std::max(0.01f, s.duration), gameObject).OnComplete([this] { Next(); });
    if (s.easeFade != Ease::Unset && cg) Tw::Fade(cg, s.alpha, s.duration).SetEase(s.easeFade);
    if (s.easeScale != Ease::Unset) Tw::Scale(gameObject, {s.scale, s.scale, 1}, s.duration).SetEase(s.easeScale);
    if (s.easeRotation != Ease::Unset)
        Tw::LocalRotate(gameObject, s.rotation, s.duration, RotateMode::FastBeyond360).SetEase(s.easeRotation);
    if (s.easeMove != Ease::Unset) Tw::AnchorPos(gameObject, s.anchorPos, s.duration).SetEase(s.easeMove);
}

VimoEffectBalloon* VimoEffectBalloon::SetPos(float x, float y) {
    gameObject->transform->anchoredPosition = {x, y};
    return this;
}

void VimoEffectBalloon::Play(const std::string& text, float seconds) {
    const float d = seconds == 0 ? duration : seconds;
    std::string s = text;
    std::replace(s.begin(), s.end(), '#', '\n');
    if (textMain) textMain->text = s;
    gameObject->transform->localScale = {0, 0, 1};
    auto* obj = gameObject;
    // Subtracting moveY turns its default of -200 into a rise, for example from y 50 to 250. The
    // end of this move removes the balloon.
    Tw::AnchorPosY(obj, obj->transform->anchoredPosition.y - moveY, d).SetEase(easeMove).OnComplete([obj] {
        Destroy(obj);
    });
    // Full size is reached 0.1 seconds before removal, so at 1.9 of 2 seconds.
    Tw::Scale(obj, {1, 1, 1}, std::max(0.01f, d - 0.1f)).SetEase(easeScale);
}

VimoEffectBalloon* VimoEffectBalloon::Create(GameObject* parent, Vector2 pos) {
    auto* obj = ui::Box(parent, "Balloon", ui::kCenter, {0, 0}, {320, 132});
    obj->transform->pivot = {0.5f, 0};
    auto* img = obj->AddComponent<Image>();
    img->SetSprite("panel");
    img->type = Image::Type::Sliced;
    img->raycastTarget = false;
    auto* b = obj->AddComponent<VimoEffectBalloon>();
    b->textMain = ui::Label(obj, "Text", "", ui::kCenter, {0, 0}, {290, 110}, 34, ui::kGoldLight,
                            TextAnchor::MiddleCenter, "text_bold");
    b->textMain->raycastTarget = false;
    b->SetPos(pos.x, pos.y);
    return b;
}

// 200 gives 100, and 450 or more stays at 150. Negative amounts get 60.
int VimoEffectMoney::FontSizeFor(int amount) { return std::clamp(amount / 5 + 60, 60, 150); }

VimoEffectMoney* VimoEffectMoney::SetText(int amount, const std::string& hint) {
    if (textAmount) textAmount->text = std::to_string(amount);
    if (textHint) textHint->text = hint;
    auto& p = gameObject->transform->anchoredPosition;
    // The scatter keeps amounts created at one spot from covering each other exactly. It adds to
    // the current position, so another call shifts the text again.
    p.x += Random::Range(-50.0f, 50.0f);
    p.y += Random::Range(-50.0f, 50.0f);
    const int size = FontSizeFor(amount);
    if (textAmount) {
        textAmount->fontSize = size;
        textAmount->color = amount < 0 ? ui::kRuby : ui::kWinGreen;
    }
    if (textHint) {
        textHint->fontSize = static_cast<int>(static_cast<float>(size) * 0.7f);
        // Keeps the upper bound of the fit from dropping below its lower one.
        textHint->bestFitMaxSize = std::max(textHint->fontSize, textHint->bestFitMinSize);
    }
    return this;
}

void VimoEffectMoney::Play(float y, float duration) {
    if (cg) {
        cg->alpha = 0;
        // Two yoyo loops of half the duration fade in and back out. The move below lasts 0.1
        // seconds longer, so the object goes only after the fade has ended: with a duration of 1,
        // at 1.1 seconds.
        Tw::Fade(cg, 1, duration * 0.5f).SetEase(ease).SetLoops(2, LoopType::Yoyo);
    }
    auto* obj = gameObject;
    Tw::AnchorPosY(obj, obj->transform->anchoredPosition.y + y, duration + 0.1f).OnComplete([obj] { Destroy(obj); });
}

VimoEffectMoney* VimoEffectMoney::Create(GameObject* parent, Vector2 pos) {
    auto* obj = ui::Box(parent, "MoneyEffect", ui::kCenter, {0, 0}, {400, 220});
    obj->transform->anchoredPosition = pos;
    auto* m = obj->AddComponent<VimoEffectMoney>();
    m->cg = obj->AddComponent<CanvasGroup>();
    m->cg->blocksRaycasts = false;
    m->textAmount = ui::Label(obj, "TxtAmount", "", ui::kCenter, {0, 20}, {400, 160}, 60, ui::kWinGreen);
    m->textAmount->effect = Text::Effect::Outline;
    m->textHint = ui::Label(obj, "TxtHint", "", ui::kCenter, {0, -70}, {400, 90}, 42, ui::kGoldLight);
    m->textHint->bestFit = true;
    m->textHint->bestFitMinSize = 40;
    m->textHint->effect = Text::Effect::Outline;
    return m;
}

std::string RandomTalk(const std::vector<std::string>& en, const std::vector<std::string>& jp) {
    const auto& list = Lang::isJP() ? jp : en;
    if (list.empty()) return "Mew mew?";
    return list[static_cast<size_t>(Random::Range(0, static_cast<int>(list.size())))];
}

}  // namespace q
