/*
 * Matches each frame's active state to the current pick, calling SetActive only on a change.
 */
#include "poker/PickMarker.h"

namespace q {

void PickMarker::LateUpdate() {
    for (auto& [pick, mark] : marks) {
        bool lit = DoubleUp::kindChose == pick;
        if (mark && mark->activeSelf() != lit) mark->SetActive(lit);
    }
}

}  // namespace q
