/*
 * Collects leftovers in two passes, first tweens grouped by target id, then the routines and
 * delayed calls of each behaviour.
 */
#include "engine/Lifetimes.h"

#include "engine/Behaviour.h"
#include "engine/World.h"
#include "engine/tween/Tween.h"

namespace q {

std::vector<std::string> Lifetimes::Orphans() {
    std::vector<std::string> out;
    // Id 0 is skipped, so tweens counted under it are not reported.
    for (auto [id, n] : Tweens::CountByTarget())
        if (id != 0 && !World::FindById(id))
            out.push_back(std::to_string(n) + " tween(s) of dead object #" + std::to_string(id));
    for (Behaviour* b : World::AllBehaviours()) {
        GameObject* o = b->gameObject;
        const bool gone = !o || o->destroyed();
        const std::string name = o ? o->Path() : std::string("(no object)");
        // Testing gone first keeps a null object from being dereferenced. An inactive object is
        // reported for its routines but not for its delayed calls.
        if (b->RoutineCount() > 0 && (gone || !o->activeInHierarchy()))
            out.push_back(std::to_string(b->RoutineCount()) + " routine(s) of " + (gone ? "destroyed " : "inactive ") +
                          name);
        if (b->PendingInvokes() > 0 && gone)
            out.push_back(std::to_string(b->PendingInvokes()) + " delayed call(s) of destroyed " + name);
    }
    return out;
}

}  // namespace q
