#include "kit/EscapeKey.h"

#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "kit/LeaveRound.h"

namespace q {
namespace {
// Popups that rest off screen keep their close buttons active: only one the window shows counts.
bool OnScreen(GameObject* obj) {
    Vector3 c[4];
    obj->transform->GetWorldCorners(c);
    const float x = (c[0].x + c[2].x) / 2, y = (c[0].y + c[2].y) / 2;
    const Rect view = Screen::View();
    return x >= view.xMin() && x <= view.xMax() && y >= view.yMin() && y <= view.yMax();
}

// Depth first in drawing order, so the last one found is drawn on top.
void CloseButtons(GameObject* obj, std::vector<Button*>& out) {
    if (obj->destroyed() || !obj->activeInHierarchy()) return;
    if (obj->name.starts_with("BtnClose"))
        if (auto* b = obj->GetComponent<Button>(); b && b->IsInteractable() && OnScreen(obj)) out.push_back(b);
    for (auto& c : obj->children()) CloseButtons(c.get(), out);
}
}  // namespace

void EscapeKey::Update() {
    if (Input::GetKeyDown("Escape")) Press();
}

bool EscapeKey::Press() {
    for (auto* leave : World::FindObjectsOfType<LeaveRound>()) {
        if (!leave->Asking()) continue;
        leave->Stay();
        return true;
    }
    std::vector<Button*> closers;
    for (auto& r : World::Roots()) CloseButtons(r.get(), closers);
    if (!closers.empty()) {
        closers.back()->Click();
        return true;
    }
    if (!fallback || !fallback->gameObject->activeInHierarchy() || !fallback->IsInteractable()) return false;
    fallback->Click();
    return true;
}

}  // namespace q
