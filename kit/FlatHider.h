#pragma once
// Keeps `body` switched off while this object is scaled flat on either axis (a shut bar, a hidden banner or
// tag), so nothing draws geometry of zero area and nothing hidden takes input. The animator stays on this
// object, which never switches off, and the pictures live in `body`.
#include "engine/Behaviour.h"

namespace q {

class FlatHider : public Behaviour {
public:
    GameObject* body = nullptr;
    void LateUpdate() override;
    // Applies the rule at once (the builder calls it so the first frame is right).
    void Apply();
};

}  // namespace q
