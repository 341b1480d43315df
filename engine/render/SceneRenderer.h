#pragma once
// Builds the frame's draw list: UI roots with a negative sorting order (backgrounds), then the world meshes
// seen through the cameras (projected on the CPU, back faces culled, far to near), then the other UI roots
// in sorting order and hierarchy order.
#include "engine/DrawList.h"

namespace q {

class SceneRenderer {
public:
    static void Build(DrawList& list);
    static void BuildWorld(DrawList& list);
};

}  // namespace q
