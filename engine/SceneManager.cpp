/*
 * Holds the registered builders and at most one requested scene. LoadScene only records a name;
 * the switch itself happens in ApplyPendingLoad, which tears down the old scene, resets its
 * statics and then runs the new builder. Until the assets gate agrees, the old scene stays active
 * and untouched.
 */
#include "engine/SceneManager.h"

#include <map>

#include "engine/Log.h"
#include "engine/SceneStatic.h"
#include "engine/World.h"
#include "engine/tween/Tween.h"

namespace q {
namespace {
struct State {
    std::map<std::string, SceneManager::Builder> builders;
    std::string active;
    std::string pending;
    bool hasPending = false;
    bool waitingForAssets = false;
    std::function<void()> onChanged;
    std::function<bool(const std::string&)> assetsReady;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void SceneManager::Register(const std::string& name, Builder builder) { S().builders[name] = std::move(builder); }
bool SceneManager::Exists(const std::string& name) { return S().builders.count(name) > 0; }

void SceneManager::LoadScene(const std::string& name) {
    if (!Exists(name)) {
        // An unknown name leaves an earlier pending request in place.
        Debug::LogError("scene not found: " + name);
        return;
    }
    S().pending = name;
    S().hasPending = true;
}

const std::string& SceneManager::ActiveSceneName() { return S().active; }
bool SceneManager::LoadPending() { return S().hasPending; }
bool SceneManager::WaitingForAssets() { return S().hasPending && S().waitingForAssets; }

void SceneManager::ApplyPendingLoad() {
    if (!S().hasPending) return;
    // The gate is asked again on every call while a load is pending; with no gate set, the load
    // goes ahead.
    S().waitingForAssets = S().assetsReady && !S().assetsReady(S().pending);
    if (S().waitingForAssets) return;
    // The request is cleared and its name copied before the builder runs, so a builder may itself
    // call LoadScene; that request waits for the next call.
    S().hasPending = false;
    std::string name = S().pending;
    World::DestroySceneObjects();
    // What belonged to nobody belonged to the scene that just ended.
    Tweens::KillDetached(true);
    scene_static_detail::ResetAll(false);
    // Set before the builder, which therefore sees its own scene as the active one.
    S().active = name;
    S().builders[name]();
    if (S().onChanged) S().onChanged();
}

void SceneManager::SetOnSceneChanged(std::function<void()> fn) { S().onChanged = std::move(fn); }

void SceneManager::SetAssetsGate(std::function<bool(const std::string&)> ready) { S().assetsReady = std::move(ready); }

void SceneManager::Clear() {
    scene_static_detail::ResetAll(true);
    S().builders.clear();
    S().active.clear();
    S().pending.clear();
    S().hasPending = false;
    S().waitingForAssets = false;
}

}  // namespace q
