#pragma once
// An invisible touch area: hit-tested like any visible element, drawing nothing.
#include "engine/ui/RaycastArea.h"

namespace q {

class UICollider : public RaycastArea {};

}  // namespace q
