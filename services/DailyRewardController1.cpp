/*
 * Holds one lasting instance: a duplicate removes itself, and only the registered object clears
 * the pointer.
 */
#include "services/DailyRewardController1.h"

namespace q {

void DailyRewardController1::Awake() {
    if (Instance && Instance != this) {
        Destroy(gameObject);
        return;
    }
    Instance = this;
    DontDestroyOnLoad(gameObject);
}

void DailyRewardController1::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

}  // namespace q
