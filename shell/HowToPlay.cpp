/*
 * Flips a help screen one page at a time by hiding the current page, moving the counter and
 * showing the new one.
 */
#include "shell/HowToPlay.h"

#include <string>

#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"

namespace q {
namespace {
void SetShown(Transform* t, bool shown) {
    if (t) t->gameObject->SetActive(shown);
}
}  // namespace

// Pages and dots are bounds-checked separately, so a page without a dot still switches.
void HowToPlay::ShowPage(int index, bool shown) {
    if (index < 0) return;
    auto i = static_cast<size_t>(index);
    if (i < groups.size()) SetShown(groups[i], shown);
    if (i < onoffPos.size() && onoffPos[i])
        if (auto* dot = onoffPos[i]->gameObject->GetComponent<Image>()) dot->SetSprite(shown ? on : off);
}

void HowToPlay::Next() {
    // With no pages this is -1, so the press returns before touching anything.
    int last = static_cast<int>(groups.size()) - 1;
    if (countNext >= last) return;
    ShowPage(countNext, false);
    ++countNext;
    ShowPage(countNext, true);
    if (countNext == last) SetShown(next, false);
    SetShown(previous, true);
}

void HowToPlay::Previous() {
    Debug::Log(std::to_string(countNext));
    if (countNext <= 0) return;
    ShowPage(countNext, false);
    --countNext;
    ShowPage(countNext, true);
    SetShown(next, true);
    if (countNext == 0) SetShown(previous, false);
}

}  // namespace q
