#pragma once
// The live objects: roots of the scene and of the persistent objects, the behaviour registry, and the
// phases of a frame that drive the behaviours' life cycle.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/GameObject.h"

namespace q {

class Behaviour;

class World {
public:
    static const std::vector<std::unique_ptr<GameObject>>& Roots();
    static GameObject* FindById(uint64_t id);
    // Finds an active object by name or by a path "A/B/C"; the first segment may be any object.
    static GameObject* Find(std::string_view path);
    // Every active object whose name (or path suffix) matches.
    static std::vector<GameObject*> FindAll(std::string_view path);

    template <typename T>
    static T* FindObjectOfType() {
        for (auto& r : Roots())
            if (!r->destroyed())
                if (auto* t = r->GetComponentInChildren<T>(false)) return t;
        return nullptr;
    }
    template <typename T>
    static std::vector<T*> FindObjectsOfType() {
        std::vector<T*> out;
        for (auto& r : Roots())
            if (!r->destroyed()) r->GetComponentsInChildren<T>(out, false);
        return out;
    }

    // Every behaviour not yet freed (destroyed ones until the end of the frame), for debug reports.
    static std::vector<Behaviour*> AllBehaviours();

    // Frame phases, in the order the engine runs them.
    static void RunStarts();
    static void RunUpdates();
    static void RunRoutines(bool endOfFrame);
    static void RunDelayedCalls();
    static void RunLateUpdates();
    static void FlushDestroyed();

    // Destroys every non-persistent root now (a scene change).
    static void DestroySceneObjects();
    // Destroys everything, persistent objects too (process end, tests).
    static void Clear();

    // What the frame loop needs to know before it may sleep.
    static bool NeedsEveryFrame(double& scaledDue, double& realDue);

private:
    friend class GameObject;
    friend void Destroy(GameObject*);
    friend class Behaviour;
    static void AddRoot(std::unique_ptr<GameObject> obj);
    static std::unique_ptr<GameObject> TakeRoot(GameObject* obj);
    static void InsertRoot(std::unique_ptr<GameObject> obj, size_t index);
    static uint64_t NextId();
    static void RegisterObject(GameObject* obj);
    static void UnregisterObject(GameObject* obj);
    static void RegisterBehaviour(Behaviour* b);
    static void UnregisterBehaviour(Behaviour* b);
    static void QueueStart(Behaviour* b);
    static void DestroyNow(GameObject* obj);
};

}  // namespace q
