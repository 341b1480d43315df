#pragma once
// The services every scene needs; each scene builder that can come first creates them.

namespace q {

// The services that outlive scenes; every scene that can come first creates them (copies remove themselves).
void CreateServices();
// The per-scene facades every scene carries (analytics).
void CreateSceneServices();

}  // namespace q
