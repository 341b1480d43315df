#pragma once
// Transparency and interactivity for a whole subtree.
#include "engine/Behaviour.h"

namespace q {

class CanvasGroup : public Behaviour {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

}  // namespace q
