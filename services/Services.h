#pragma once
// The services every scene needs; each scene builder that can come first creates them.

namespace q {

// Every service that outlives scenes, in the order they need each other. Each sits on a persistent root of its
// own and claims its static on Awake; calling this again (a scene loaded again) makes copies that remove
// themselves, so the live ones keep their state.
void CreateServices();
// The per-scene facades every scene carries (analytics).
void CreateSceneServices();

}  // namespace q
