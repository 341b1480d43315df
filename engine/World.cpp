/*
 * Owns the object trees and drives their behaviours through the frame. Behaviours register here
 * and wait in a queue for their first Start; the update passes skip those not yet started.
 * Handlers may add or destroy things in the middle of a pass, so the passes walk the registry by
 * index, dead entries become null, and memory is released in FlushDestroyed, which also closes the
 * gaps. All of it works on one shared state without locking.
 */
#include "engine/World.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "engine/Behaviour.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace q {
namespace {
struct State {
    // The one owning list: a root owns its children in turn, while the pointers in the other
    // containers own nothing.
    std::vector<std::unique_ptr<GameObject>> roots;
    std::unordered_map<uint64_t, GameObject*> objects;
    std::vector<Behaviour*> behaviours;  // registry; null slots are compacted after destruction
    std::vector<Behaviour*> pendingStart;
    uint64_t nextId = 0;
};
State& S() {
    static State s;
    return s;
}

bool Live(Behaviour* b) { return b && b->gameObject && !b->gameObject->destroyed(); }

// Matches whole path segments: "B/C" finds "A/B/C", but "C" does not find "A/BC", because the
// character before the match must be a slash. An inactive or destroyed object hides its whole
// subtree.
void Collect(GameObject* obj, std::string_view path, std::vector<GameObject*>& out) {
    if (obj->destroyed() || !obj->activeInHierarchy()) return;
    std::string p = obj->Path();
    if (p == path || (p.size() > path.size() && p.ends_with(path) && p[p.size() - path.size() - 1] == '/'))
        out.push_back(obj);
    for (auto& c : obj->children()) Collect(c.get(), path, out);
}
}  // namespace

const std::vector<std::unique_ptr<GameObject>>& World::Roots() { return S().roots; }

// A destroyed object stays in the map until it is flushed, so it is filtered out here.
GameObject* World::FindById(uint64_t id) {
    auto it = S().objects.find(id);
    if (it == S().objects.end() || it->second->destroyed()) return nullptr;
    return it->second;
}

std::vector<GameObject*> World::FindAll(std::string_view path) {
    std::vector<GameObject*> out;
    for (auto& r : S().roots) Collect(r.get(), path, out);
    return out;
}

GameObject* World::Find(std::string_view path) {
    auto all = FindAll(path);
    return all.empty() ? nullptr : all.front();
}

uint64_t World::NextId() { return ++S().nextId; }
void World::RegisterObject(GameObject* obj) { S().objects[obj->id()] = obj; }
void World::UnregisterObject(GameObject* obj) { S().objects.erase(obj->id()); }
void World::AddRoot(std::unique_ptr<GameObject> obj) { S().roots.push_back(std::move(obj)); }

void World::InsertRoot(std::unique_ptr<GameObject> obj, size_t index) {
    auto& r = S().roots;
    index = std::min(index, r.size());
    r.insert(r.begin() + static_cast<long>(index), std::move(obj));
}

// Hands ownership to the caller, so dropping the result frees the object. Null when the object is
// not a root.
std::unique_ptr<GameObject> World::TakeRoot(GameObject* obj) {
    auto& r = S().roots;
    auto it = std::find_if(r.begin(), r.end(), [obj](auto& p) { return p.get() == obj; });
    if (it == r.end()) return nullptr;
    auto owned = std::move(*it);
    r.erase(it);
    return owned;
}

void World::RegisterBehaviour(Behaviour* b) { S().behaviours.push_back(b); }

// Slots are nulled, not erased, so that a pass walking the list by index neither skips nor repeats
// a behaviour.
void World::UnregisterBehaviour(Behaviour* b) {
    for (auto& p : S().behaviours)
        if (p == b) p = nullptr;
    for (auto& p : S().pendingStart)
        if (p == b) p = nullptr;
}

std::vector<Behaviour*> World::AllBehaviours() {
    std::vector<Behaviour*> out;
    for (Behaviour* b : S().behaviours)
        if (b) out.push_back(b);
    return out;
}

void World::QueueStart(Behaviour* b) {
    if (!b->started_ && std::find(S().pendingStart.begin(), S().pendingStart.end(), b) == S().pendingStart.end())
        S().pendingStart.push_back(b);
}

void World::RunStarts() {
    // The queue is taken out first: whatever a Start() queues lands in the fresh list and waits
    // for the next call.
    auto pending = std::move(S().pendingStart);
    S().pendingStart.clear();
    for (auto* b : pending) {
        if (!b || b->started_) continue;
        if (!Live(b) || !b->isActiveAndEnabled()) continue;  // queued again when it is enabled
        b->started_ = true;
        b->Start();
    }
}

void World::RunUpdates() {
    auto& list = S().behaviours;
    // The count is fixed up front, so behaviours registered during the pass wait for the next one.
    // Indexing also survives the list reallocating, which iterators would not.
    for (size_t i = 0, n = list.size(); i < n; ++i) {
        Behaviour* b = list[i];
        if (Live(b) && b->started_ && b->isActiveAndEnabled()) b->Update();
    }
}

void World::RunLateUpdates() {
    auto& list = S().behaviours;
    for (size_t i = 0, n = list.size(); i < n; ++i) {
        Behaviour* b = list[i];
        if (Live(b) && b->started_ && b->isActiveAndEnabled()) b->LateUpdate();
    }
}

void World::RunRoutines(bool endOfFrame) {
    auto& list = S().behaviours;
    for (size_t i = 0, n = list.size(); i < n; ++i) {
        Behaviour* b = list[i];
        if (!Live(b) || b->routines_.empty()) continue;
        // Routines started during this pass wait for the next one; slots are only added while it runs.
        const size_t count = b->routines_.size();
        // Finished slots are only marked while this count is raised; they are dropped after it
        // comes down, which keeps the index k valid.
        ++b->resuming_;
        for (size_t k = 0; k < count && Live(b); ++k) {
            if (b->routines_[k].stopped) continue;
            if (Routine::Step(b->routines_[k].routine.handle(), endOfFrame)) b->routines_[k].stopped = true;
        }
        --b->resuming_;
        b->DropStoppedRoutines();
    }
}

void World::RunDelayedCalls() {
    auto& list = S().behaviours;
    for (size_t i = 0, n = list.size(); i < n; ++i) {
        Behaviour* b = list[i];
        if (!Live(b) || b->delayed_.empty()) continue;
        // Calls made due by this frame run in the order they were asked for.
        std::vector<uint64_t> due;
        // Serials are collected instead of iterators, because a call may add or cancel others and
        // so move the entries.
        for (auto& d : b->delayed_) {
            double now = d.realtime ? Time::realtimeSinceStartup : Time::timeAsDouble;
            if (now + kTimeEpsilon >= d.due) due.push_back(d.serial);
        }
        for (uint64_t serial : due) {
            auto it = std::find_if(b->delayed_.begin(), b->delayed_.end(),
                                   [serial](const Behaviour::Delayed& d) { return d.serial == serial; });
            if (it == b->delayed_.end()) continue;  // cancelled by an earlier call
            // Moved out and erased before it runs, so the call can change the list freely and
            // cannot find itself still waiting.
            auto fn = std::move(it->fn);
            b->delayed_.erase(it);
            fn();
            // Reads the slot again instead of using b, since the slot is nulled if the call got
            // the behaviour unregistered.
            if (!Live(list[i])) break;
        }
    }
}

// Runs the farewell handlers and drops the ids; the memory itself is released by FlushDestroyed.
void World::DestroyNow(GameObject* obj) {
    // Depth first: children are told before their parent; then the subtree is freed at once.
    for (auto& c : obj->children_) DestroyNow(c.get());
    for (auto& comp : obj->components_) {
        auto* b = dynamic_cast<Behaviour*>(comp.get());
        // destroyedCalled_ keeps the handlers from running twice for one behaviour.
        if (!b || b->destroyedCalled_) continue;
        if (b->enabledState_) {
            b->enabledState_ = false;
            b->OnDisable();
        }
        b->StopAllRoutines();
        b->destroyedCalled_ = true;
        // A behaviour that never woke gets no OnDestroy.
        if (b->awoken_) b->OnDestroy();
    }
    UnregisterObject(obj);
}

void World::FlushDestroyed() {
    // Objects destroyed by OnDestroy handlers are collected by the next round of the loop.
    for (int round = 0; round < 8; ++round) {
        std::vector<GameObject*> doomed;
        std::function<void(GameObject*)> scan = [&](GameObject* o) {
            // Takes only the topmost marked object of a branch. DestroyNow covers what is below
            // it, and a listed descendant would dangle once its ancestor was freed.
            if (o->pendingDestroy_ && (!o->parent_ || !o->parent_->pendingDestroy_)) {
                doomed.push_back(o);
                return;
            }
            for (auto& c : o->children_) scan(c.get());
        };
        for (auto& r : S().roots) scan(r.get());
        if (doomed.empty()) break;
        // Every handler of the round runs before anything in it is freed, so one doomed tree can
        // still reach another.
        for (auto* o : doomed) DestroyNow(o);
        for (auto* o : doomed) {
            if (o->parent_) {
                auto& sib = o->parent_->children_;
                std::erase_if(sib, [o](auto& p) { return p.get() == o; });
            } else {
                // The object is freed as this pointer goes out of scope.
                auto owned = TakeRoot(o);
            }
        }
    }
    std::erase(S().behaviours, nullptr);
    std::erase(S().pendingStart, nullptr);
}

void World::DestroySceneObjects() {
    for (auto& r : S().roots)
        if (!r->persistent_) Destroy(r.get());
    FlushDestroyed();
}

// nextId is left alone, so ids handed out before a clear do not come round again.
void World::Clear() {
    for (auto& r : S().roots) Destroy(r.get());
    FlushDestroyed();
    S().roots.clear();
    S().objects.clear();
    S().behaviours.clear();
    S().pendingStart.clear();
}

// False means the caller may wait until the earlier of the two times; infinity means nothing is
// waiting on that clock. Scaled calls due at 5 and 3.5 give scaledDue 3.5. After true the times
// may be incomplete, because the scan stops early.
bool World::NeedsEveryFrame(double& scaledDue, double& realDue) {
    scaledDue = realDue = std::numeric_limits<double>::infinity();
    if (!S().pendingStart.empty()) return true;
    for (Behaviour* b : S().behaviours) {
        if (!Live(b)) continue;
        for (auto& slot : b->routines_)
            if (!slot.stopped && Routine::NeedsEveryFrame(slot.routine.handle(), scaledDue, realDue)) return true;
        for (auto& d : b->delayed_) {
            if (d.realtime)
                realDue = std::min(realDue, d.due);
            else
                scaledDue = std::min(scaledDue, d.due);
        }
    }
    return false;
}

}  // namespace q
