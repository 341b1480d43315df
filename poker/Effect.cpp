/*
 * Steps the local z angle once per Update and wraps it with fmod, so 358 + 5 becomes 3.
 */
#include "poker/Effect.h"

#include <cmath>

#include "engine/Transform.h"

namespace q {

void Effect::Update() {
    auto& e = transform()->localEulerAngles;
    e.z = std::fmod(e.z + angle, 360.f);
}

}  // namespace q
