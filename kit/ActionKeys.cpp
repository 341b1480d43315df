/*
 * Polls the keys on each Update and clicks buttons, the main keys at most one of them.
 */
#include "kit/ActionKeys.h"

#include "engine/Input.h"
#include "engine/ui/Button.h"

namespace q {
namespace {
bool Usable(const Button* b) { return b && b->gameObject->activeInHierarchy() && b->IsInteractable() && !b->dimmed; }
}  // namespace

void ActionKeys::Update() {
    for (const GameObject* cover : covers)
        if (cover && cover->activeInHierarchy()) return;
    if (Input::GetKeyDown("Space") || Input::GetKeyDown("Return") || Input::GetKeyDown("Keypad Enter")) {
        for (Button* b : main) {
            if (!Usable(b)) continue;
            b->Click();
            break;
        }
    }
    // Usable is asked after any main click, so a button that click has just hidden or dimmed is
    // not pressed too.
    for (auto& [key, b] : keyed)
        if (Input::GetKeyDown(key) && Usable(b)) b->Click();
}

}  // namespace q
