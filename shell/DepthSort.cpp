/*
 * Sets orthographic transparency sorting on the object's camera; without a camera nothing changes.
 */
#include "shell/DepthSort.h"

#include "engine/render/Camera.h"

namespace q {

void DepthSort::Awake() {
    if (auto* camera = gameObject->GetComponent<Camera>())
        camera->transparencySortMode = Camera::SortMode::Orthographic;
}

}  // namespace q
