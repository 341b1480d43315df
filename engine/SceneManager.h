#pragma once
// Scenes are builder functions registered by name. A load takes effect at the end of the frame: every object
// not marked to survive is destroyed (with its routines, delayed calls and tweens), every tween with no target
// is killed, every SceneStatic goes back to its first value, then the builder runs.
#include <functional>
#include <string>

namespace q {

class SceneManager {
public:
    using Builder = std::function<void()>;
    static void Register(const std::string& name, Builder builder);
    static bool Exists(const std::string& name);
    static void LoadScene(const std::string& name);
    static const std::string& ActiveSceneName();
    static bool LoadPending();
    // Run by the frame loop at the end of the frame.
    static void ApplyPendingLoad();
    // Runs after each scene's builder (the renderer lets go of what the old scene drew). Kept by Clear.
    static void SetOnSceneChanged(std::function<void()> fn);
    // Says whether a scene's assets are in (the browser build fetches each game's on entry). A load waits,
    // pending, until they are; a newer LoadScene replaces it. Kept by Clear.
    static void SetAssetsGate(std::function<bool(const std::string& scene)> ready);
    // A load waits for its scene's assets now.
    static bool WaitingForAssets();
    // Forgets every scene and puts every SceneStatic back (tests).
    static void Clear();
};

}  // namespace q
