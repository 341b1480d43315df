/*
 * Polls the keyboard every frame and passes presses on to the table's own buttons and to
 * RotateCard::Hold. Each check at the top of Update ends the frame's work, so a key pressed behind
 * a popup or while typing is dropped, not kept for later.
 */
#include "poker/PokerKeys.h"

#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "poker/Common.h"
#include "poker/DoubleUp.h"
#include "poker/PokerTrainer.h"
#include "poker/RotateCard.h"

namespace q {
namespace {
bool Shown(const GameObject* o) { return o && o->activeInHierarchy(); }

void Press(GameObject* obj) {
    if (!Shown(obj)) return;
    // A key does no more than a tap could: a hidden or disabled button ignores it, and
    // RotateCard::Update enables DEAL and DRAW by stage.
    if (auto* b = obj->GetComponent<Button>(); b && b->IsInteractable()) b->Click();
}
}  // namespace

void PokerKeys::Update() {
    auto* round = RotateCard::rotateCard;
    if (!round) return;
    if (Common::common && (Shown(Common::common->overlay) || Shown(Common::common->menuOverlay))) return;
    if (DoubleUp::doubleUp && Shown(DoubleUp::doubleUp->doubleUpPanel)) return;
    for (auto* field : World::FindObjectsOfType<InputField>())
        if (field->isFocused()) return;
    if (Input::GetKeyDown("Space") || Input::GetKeyDown("Return") || Input::GetKeyDown("Keypad Enter")) {
        // The button the player sees, so the press looks like one.
        if (Shown(round->DrawBtn))
            Press(round->DrawBtn);
        else
            Press(round->DealBtn);
    }
    if (Input::GetKeyDown("H") && PokerTrainer::trainer)
        Press(PokerTrainer::trainer->hintButton ? PokerTrainer::trainer->hintButton->gameObject : nullptr);
    for (int n = 1; n <= 5; ++n) {
        std::string key = std::to_string(n);
        if (Input::GetKeyDown(key) || Input::GetKeyDown("Keypad " + key)) {
            GameObject* buttons = World::Find("HoldButtons");
            GameObject* btn = buttons ? buttons->Find(key) : nullptr;
            // Hold reads the card number from the button's name, the same digit that found it
            // here, and decides itself between holding and releasing.
            if (btn) round->Hold(btn);
        }
    }
}

}  // namespace q
