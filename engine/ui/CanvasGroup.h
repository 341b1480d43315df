#pragma once
// Transparency and interactivity for a whole subtree.
#include "engine/Behaviour.h"

namespace q {

class CanvasGroup : public Behaviour {
public:
    ~CanvasGroup() override;
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

protected:
    void OnAttached() override;
};

}  // namespace q
