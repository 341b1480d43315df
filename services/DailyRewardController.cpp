/*
 * Keeps the first instance across scene loads; a later duplicate destroys itself and leaves the
 * pointer alone.
 */
#include "services/DailyRewardController.h"

namespace q {

void DailyRewardController::Awake() {
    if (Instance && Instance != this) {
        Destroy(gameObject);
        return;
    }
    Instance = this;
    DontDestroyOnLoad(gameObject);
}

void DailyRewardController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

}  // namespace q
