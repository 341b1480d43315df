/*
 * Switches body on only while the x and y scales both exceed 1e-4 in size, mirrored ones included.
 */
#include "kit/FlatHider.h"

#include <cmath>

#include "engine/Transform.h"

namespace q {

void FlatHider::Apply() {
    if (!body) return;
    const Vector3& s = transform()->localScale;
    bool shown = std::fabs(s.x) > 1e-4f && std::fabs(s.y) > 1e-4f;
    if (body->activeSelf() != shown) body->SetActive(shown);
}

void FlatHider::LateUpdate() { Apply(); }

}  // namespace q
