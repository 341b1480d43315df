#pragma once
// A service that exists once (the wallet, the sound, the clock ...) keeps a static pointer to its live copy.
// Every scene that can come first creates the services, so a second copy is normal: the first copy to wake
// claims the static, and a later one destroys its own object before it does anything else. The static is
// cleared when the copy it points at dies, and only then, so a dying second copy leaves the live one in place.
//
//     void TimeManager::Awake() {
//         if (!ClaimInstance(this, sharedInstance)) return;
//         DontDestroyOnLoad(gameObject);
//     }
//     void TimeManager::OnDestroy() { ReleaseInstance(this, sharedInstance); }
#include "engine/GameObject.h"

namespace q {

// True when `self` holds `instance` now; false when another copy is live (`self`'s object then goes).
template <class T>
bool ClaimInstance(T* self, T*& instance) {
    if (instance && instance != self) {
        Destroy(self->gameObject);
        return false;
    }
    instance = self;
    return true;
}

// Clears `instance` when it points at `self`; true when it did.
template <class T>
bool ReleaseInstance(T* self, T*& instance) {
    if (instance != self) return false;
    instance = nullptr;
    return true;
}

}  // namespace q
