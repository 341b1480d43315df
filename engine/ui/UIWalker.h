#pragma once
// The walk over the UI in drawing order, shared by the draw-list builder and the pointer hit tests: it
// computes each object's canvas matrix and rectangle top-down (no per-object parent walks), and carries the
// inherited group alpha, interactivity, raycast blocking, greying of disabled controls and mask clipping.
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIRegistry.h"

namespace q {

struct UIWalkState {
    Matrix4 toCanvas;  // local space of the object to canvas pixels
    Rect rect;         // the object's rectangle in its local space (zero for plain objects)
    bool isRect = false;
    float alpha = 1;
    float saturation = 1;
    bool greyed = false;  // inside a control that cannot be used
    bool groupInteractable = true;
    bool blocksRaycasts = true;
    bool hasClip = false;
    Rect clip;
    const Rect* Clip() const { return hasClip ? &clip : nullptr; }
};

class UIWalker {
public:
    // UI roots in drawing order: rect objects whose parent is not a rect object, stable-sorted by the
    // sorting order of their Canvas (0 without one). `out` is cleared first.
    static void CollectRoots(std::vector<GameObject*>& out);
    static int SortingOrder(const GameObject* uiRoot);

    // Calls visit(GameObject*, const UINode* or nullptr, const UIWalkState&) for `uiRoot` and every active
    // object under it, parents before children; a visit returning false skips that object's children.
    template <typename F>
    static void Walk(GameObject* uiRoot, F&& visit) {
        UIWalkState parent;
        if (auto* p = uiRoot->parent()) parent.toCanvas = p->transform->localToWorldMatrix();
        Visit(uiRoot, parent, visit);
    }

    // Local matrix of a transform placed in `parentRect`, times `parent`.
    static Matrix4 Compose(const Matrix4& parent, Vector3 pos, Vector3 eulerDeg, Vector3 scale);
    // Canvas-space bounds of a local rectangle.
    static Rect Bounds(const Matrix4& toCanvas, const Rect& local);

private:
    template <typename F>
    static void Visit(GameObject* obj, const UIWalkState& parent, F& visit) {
        if (!obj->activeSelf() || obj->destroyed()) return;
        Transform* t = obj->transform;
        UIWalkState s = parent;
        Vector3 pos;
        if (t->isRect()) {
            Rect pr = parent.isRect ? parent.rect : Screen::SafeArea();
            float w = (t->anchorMax.x - t->anchorMin.x) * pr.width + t->sizeDelta.x;
            float h = (t->anchorMax.y - t->anchorMin.y) * pr.height + t->sizeDelta.y;
            s.rect = {-t->pivot.x * w, -t->pivot.y * h, w, h};
            float ax0 = pr.x + t->anchorMin.x * pr.width, ax1 = pr.x + t->anchorMax.x * pr.width;
            float ay0 = pr.y + t->anchorMin.y * pr.height, ay1 = pr.y + t->anchorMax.y * pr.height;
            pos = {Lerp(ax0, ax1, t->pivot.x) + t->anchoredPosition.x,
                   Lerp(ay0, ay1, t->pivot.y) + t->anchoredPosition.y, t->z};
            s.isRect = true;
        } else {
            pos = t->localPosition();
            s.rect = {};
            s.isRect = false;
        }
        const UINode* node = UIRegistry::Find(obj);
        Vector3 scale = t->localScale;
        if (node && node->selectable && node->selectable->enabled()) {
            float press = node->selectable->PressScale();
            if (press != 1) scale = scale * press;
        }
        s.toCanvas = Compose(parent.toCanvas, pos, t->localEulerAngles, scale);
        if (node) {
            if (node->group && node->group->enabled()) {
                const CanvasGroup* g = node->group;
                if (g->ignoreParentGroups) {
                    s.alpha = g->alpha;
                    s.groupInteractable = g->interactable;
                    s.blocksRaycasts = g->blocksRaycasts;
                } else {
                    s.alpha *= g->alpha;
                    s.groupInteractable = s.groupInteractable && g->interactable;
                    s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
                }
            }
            if (node->selectable && node->selectable->enabled() && !s.greyed &&
                (node->selectable->dimmed || !(node->selectable->interactable && s.groupInteractable))) {
                s.greyed = true;
                s.alpha *= Selectable::kDisabledAlpha;
                s.saturation *= Selectable::kDisabledSaturation;
            }
            if (node->mask && node->mask->enabled() && s.isRect) {
                Rect b = Bounds(s.toCanvas, s.rect);
                s.clip = s.hasClip ? Rect::Intersect(s.clip, b) : b;
                s.hasClip = true;
            }
        }
        if (!visit(obj, node, static_cast<const UIWalkState&>(s))) return;
        const auto& kids = obj->children();
        for (size_t i = 0; i < kids.size(); ++i) Visit(kids[i].get(), s, visit);
    }
};

}  // namespace q
