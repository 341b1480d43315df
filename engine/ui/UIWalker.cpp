/*
 * Supplies the parts of the walk that are not templates: the ordered roots, and the matrix and
 * bounds arithmetic that Visit applies to each object. CollectRoots descends the world tree to the
 * first rect object on each path, then orders what it found by canvas. Compose and Bounds keep no
 * state, so parent matrices must be handed down by the caller.
 */
#include "engine/ui/UIWalker.h"

#include <algorithm>

#include "engine/World.h"
#include "engine/ui/Canvas.h"

namespace q {
namespace {
void CollectUnder(GameObject* obj, std::vector<GameObject*>& out) {
    if (!obj->activeSelf() || obj->destroyed()) return;
    if (obj->transform->isRect()) {
        out.push_back(obj);
        // Stops at the first rect object: Walk reaches those nested below it, and listing them too
        // would visit them twice.
        return;
    }
    for (auto& c : obj->children()) CollectUnder(c.get(), out);
}
}  // namespace

int UIWalker::SortingOrder(const GameObject* uiRoot) {
    const UINode* n = UIRegistry::Find(uiRoot);
    return n && n->canvas && n->canvas->enabled() ? n->canvas->sortingOrder : 0;
}

void UIWalker::CollectRoots(std::vector<GameObject*>& out) {
    out.clear();
    for (auto& r : World::Roots()) CollectUnder(r.get(), out);
    // Insertion sort: stable, in place (no buffer a frame), and there are only a few roots.
    for (size_t i = 1; i < out.size(); ++i) {
        GameObject* o = out[i];
        int order = SortingOrder(o);
        size_t j = i;
        // The strict comparison keeps equal orders in tree order: 0, 5, 0 becomes 0, 0, 5 with the
        // two zeros unswapped.
        for (; j > 0 && SortingOrder(out[j - 1]) > order; --j) out[j] = out[j - 1];
        out[j] = o;
    }
}

Matrix4 UIWalker::Compose(const Matrix4& parent, Vector3 pos, Vector3 e, Vector3 s) {
    Matrix4 local;
    if (e.x != 0 || e.y != 0 || e.z != 0) local = Matrix4::Rotate(e);
    // Scaling columns rather than rows makes scale act before rotation, along the object's own
    // axes.
    for (int r = 0; r < 3; ++r) {
        local.at(r, 0) *= s.x;
        local.at(r, 1) *= s.y;
        local.at(r, 2) *= s.z;
    }
    local.at(0, 3) = pos.x;
    local.at(1, 3) = pos.y;
    local.at(2, 3) = pos.z;
    return parent * local;
}

Rect UIWalker::Bounds(const Matrix4& m, const Rect& r) {
    // Rotation can make any corner the extreme one, so two opposite corners would not be enough.
    const Vector3 c[4] = {m.MultiplyPoint({r.xMin(), r.yMin(), 0}), m.MultiplyPoint({r.xMin(), r.yMax(), 0}),
                          m.MultiplyPoint({r.xMax(), r.yMax(), 0}), m.MultiplyPoint({r.xMax(), r.yMin(), 0})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace q
