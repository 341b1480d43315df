#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UIWalker.h"

namespace q {
namespace {
struct Pointer {
    int id = 0;
    bool down = false;
    bool moved = false;  // since the last hover check
    bool dragging = false;
    ObjectHandle press;                 // handler object that got the press
    ObjectHandle drag;                  // handler object that takes the drag
    ObjectHandle hover;                 // handler object under the pointer
    GameObject* pressTarget = nullptr;  // only compared, never dereferenced
    Vector2 downPos, lastPos;
};

// A target under the point: on its own rectangle, or only within a control's reach around it.
struct Hit {
    GameObject* obj = nullptr;
    bool reach = false;
    float distance = 0;  // canvas pixels from the point to the rectangle (reach only)
};

struct State {
    std::vector<Pointer> pointers;
    ObjectHandle focusObj;
    InputField* focus = nullptr;
    std::vector<GameObject*> roots;  // reused by the raycasts
    std::vector<Hit> hits;
};
State& S() {
    static auto* s = new State;  // never destroyed: input fields may end their edit during exit
    return *s;
}

// Finds the record for `id` or adds one. Adding may move the vector's storage, so references to
// other records do not survive it.
Pointer& PointerFor(int id) {
    for (auto& p : S().pointers)
        if (p.id == id) return p;
    S().pointers.push_back({});
    S().pointers.back().id = id;
    return S().pointers.back();
}

// The targets under `pos`, top-most first. A control's own graphic also answers within its reach: its
// rectangle grown to a thumb's width on the screen now, however small its art.
void CollectHits(Vector2 pos, std::vector<Hit>& out) {
    out.clear();
    const float reachPx = EventSystem::kThumbPoints / Screen::PointScale();
    UIWalker::CollectRoots(S().roots);
    for (GameObject* root : S().roots) {
        UIWalker::Walk(root, [&](GameObject* obj, const UINode* node, const UIWalkState& s) {
            if (s.hasClip && !s.clip.Contains(pos)) return false;  // masks only narrow further down
            if (!node || node->graphics.empty() || !s.blocksRaycasts) return true;
            Affine2 m = Graphic::ToAffine(s.toCanvas);
            if (std::fabs(m.a * m.d - m.b * m.c) < 1e-6f) return true;  // scaled to nothing
            Vector2 local = m.Inverse().Apply(pos);
            const bool control = node->selectable || node->pointer;
            for (Graphic* g : node->graphics) {
                if (!g->enabled() || !g->raycastTarget) continue;
                if (g->Raycast(local)) {
                    out.push_back({obj, false, 0});
                    break;
                }
                if (!control || !s.isRect) continue;
                // The reach, in canvas pixels around the canvas bounds of the rectangle.
                const Rect b = UIWalker::Bounds(s.toCanvas, s.rect);
                const float padX = std::max(0.f, (reachPx - b.width) / 2),
                            padY = std::max(0.f, (reachPx - b.height) / 2);
                const float dx = std::max({0.f, b.xMin() - pos.x, pos.x - b.xMax()});
                const float dy = std::max({0.f, b.yMin() - pos.y, pos.y - b.yMax()});
                if (dx <= padX && dy <= padY) {
                    out.push_back({obj, true, std::max(dx, dy)});
                    break;
                }
            }
            return true;
        });
    }
    std::reverse(out.begin(), out.end());
}

// What a press at the point reaches: the top-most target on its own rectangle when that is (part of) a
// control; otherwise the nearest control whose reach covers the point above it (a thumb beside a small button
// on a panel presses the button), else that target.
GameObject* Resolve(const std::vector<Hit>& hits) {
    size_t real = 0;
    while (real < hits.size() && hits[real].reach) ++real;
    if (real < hits.size() && EventSystem::HandlerOf(hits[real].obj)) return hits[real].obj;
    const Hit* best = nullptr;
    for (size_t i = 0; i < real; ++i)
        if (!best || hits[i].distance < best->distance) best = &hits[i];
    if (best) return best->obj;
    return real < hits.size() ? hits[real].obj : nullptr;
}

GameObject* TopHandler(Vector2 pos, GameObject** target) {
    CollectHits(pos, S().hits);
    GameObject* t = Resolve(S().hits);
    if (target) *target = t;
    return t ? EventSystem::HandlerOf(t) : nullptr;
}

Selectable* SelectableOf(GameObject* obj) {
    const UINode* n = obj ? UIRegistry::Find(obj) : nullptr;
    return n && n->selectable && n->selectable->isActiveAndEnabled() ? n->selectable : nullptr;
}
PointerHandler* PointerOf(GameObject* obj) {
    const UINode* n = obj ? UIRegistry::Find(obj) : nullptr;
    return n && n->pointer && n->pointer->isActiveAndEnabled() ? n->pointer : nullptr;
}

PointerEventData Data(const Pointer& p, Vector2 pos, Vector2 delta) {
    PointerEventData d;
    d.pointerId = p.id;
    d.position = pos;
    d.pressPosition = p.downPos;
    d.delta = delta;
    d.target = p.pressTarget;
    return d;
}

// Exit is sent before enter, and nothing is sent while the object stays the same. PointerOf()
// accepts null, so coming from or going to empty space calls one side only.
void SetHover(Pointer& p, GameObject* h, Vector2 pos) {
    GameObject* old = p.hover.Get();
    if (old == h) return;
    if (auto* ph = PointerOf(old)) ph->onPointerExit.Invoke(pos);
    p.hover = ObjectHandle(h);
    if (auto* ph = PointerOf(h)) ph->onPointerEnter.Invoke(pos);
}

void Down(Pointer& p, Vector2 pos) {
    GameObject* target = nullptr;
    GameObject* h = TopHandler(pos, &target);
    // A press anywhere but on the focused field ends its edit.
    if (S().focus && S().focusObj.Get() && SelectableOf(h) != S().focus) S().focus->DeactivateInputField();
    p.down = true;
    p.dragging = false;
    p.press = ObjectHandle(h);
    p.pressTarget = target;
    p.downPos = p.lastPos = pos;
    Selectable* sel = SelectableOf(h);
    PointerHandler* ph = PointerOf(h);
    // Who takes the drag is settled at the press: the pressed object itself or nobody. Move() does
    // nothing for a pointer whose drag handle is empty.
    p.drag = ObjectHandle((sel && sel->HandlesDrag()) || (ph && ph->HandlesDrag()) ? h : nullptr);
    SetHover(p, h, pos);
    PointerEventData d = Data(p, pos, {0, 0});
    if (sel) sel->OnPointerDown(d);
    if (ph) ph->onPointerDown.Invoke(pos);
}

void Move(Pointer& p, Vector2 pos) {
    // The delta must be taken before lastPos is overwritten. It covers the last motion only, even
    // on the move that starts a drag.
    Vector2 delta = pos - p.lastPos;
    p.lastPos = pos;
    p.moved = true;
    if (!p.down) return;
    GameObject* dragObj = p.drag.Get();
    if (!dragObj) return;
    Selectable* sel = SelectableOf(dragObj);
    PointerHandler* ph = PointerOf(dragObj);
    PointerEventData d = Data(p, pos, delta);
    if (!p.dragging) {
        // Controls (sliders) follow at once; plain pointer handlers wait for a real drag.
        bool control = sel && sel->HandlesDrag();
        // Measured from the press point, not from the last move: an offset of (6, 8) has length 10
        // and starts the drag, while (6, 7) is about 9.2 and waits.
        if (!control && (pos - p.downPos).Length() < EventSystem::kDragThreshold) return;
        p.dragging = true;
        if (sel) sel->OnBeginDrag(d);
        if (ph) ph->onBeginDrag.Invoke(pos);
    }
    // The move that starts a drag also falls through to here, so a begin is followed at once by
    // the first drag call.
    if (sel) sel->OnDrag(d);
    if (ph) ph->onDrag.Invoke(pos);
}

void Up(Pointer& p, Vector2 pos) {
    if (!p.down) return;
    GameObject* under = TopHandler(pos, nullptr);
    GameObject* press = p.press.Get();
    PointerEventData d = Data(p, pos, pos - p.lastPos);
    p.lastPos = pos;
    if (auto* sel = SelectableOf(press)) sel->OnPointerUp(d);
    if (auto* ph = PointerOf(press)) ph->onPointerUp.Invoke(pos);
    if (p.dragging) {
        GameObject* dragObj = p.drag.Get();
        if (auto* sel = SelectableOf(dragObj)) sel->OnEndDrag(d);
        if (auto* ph = PointerOf(dragObj)) ph->onEndDrag.Invoke(pos);
    }
    bool click = press && under == press && (!p.dragging || p.drag.Get() == press);
    p.down = false;
    p.dragging = false;
    p.press = ObjectHandle();
    p.drag = ObjectHandle();
    p.pressTarget = nullptr;
    if (click) {
        if (auto* sel = SelectableOf(press)) sel->OnPointerClick(d);
        if (auto* ph = PointerOf(press)) ph->onPointerClick.Invoke(pos);
    }
    if (p.id != 0)
        SetHover(p, nullptr, pos);  // a lifted finger hovers nothing
    else
        p.moved = true;
}
}  // namespace

void EventSystem::Process(const std::vector<InputEvent>& events) {
    auto& s = S();
    if (s.focus && !s.focusObj.Get()) s.focus = nullptr;
    for (const InputEvent& e : events) {
        switch (e.type) {
            case InputEvent::Type::PointerDown:
                Down(PointerFor(e.pointerId), e.position);
                break;
            case InputEvent::Type::PointerMove:
                Move(PointerFor(e.pointerId), e.position);
                break;
            case InputEvent::Type::PointerUp:
                Up(PointerFor(e.pointerId), e.position);
                break;
            case InputEvent::Type::TextInput:
                if (s.focus && s.focusObj.Get()) s.focus->ProcessEvent(e);
                break;
            case InputEvent::Type::Wheel:
                if (Selectable* sel = SelectableOf(TopHandler(e.position, nullptr))) sel->OnScroll(e.wheel);
                break;
            case InputEvent::Type::KeyDown:
                // Keys go to the focused field first: Return ends the edit and does nothing else.
                if (s.focus && s.focusObj.Get()) {
                    Input::Consume(e.key);
                    s.focus->ProcessEvent(e);
                }
                break;
            default:
                break;
        }
    }
    // Hover once per frame per moved pointer, not per motion event.
    for (auto& p : s.pointers) {
        if (!p.moved) continue;
        p.moved = false;
        if (p.id != 0 && !p.down) continue;
        SetHover(p, TopHandler(p.lastPos, nullptr), p.lastPos);
    }
}

std::vector<GameObject*> EventSystem::RaycastAll(Vector2 canvasPos) {
    CollectHits(canvasPos, S().hits);
    std::vector<GameObject*> out;
    for (const Hit& h : S().hits)
        if (!h.reach) out.push_back(h.obj);
    return out;
}

GameObject* EventSystem::Raycast(Vector2 canvasPos) {
    CollectHits(canvasPos, S().hits);
    return Resolve(S().hits);
}

// Disabled handlers do not count, so an event passes through them to the next ancestor that has an
// active one.
GameObject* EventSystem::HandlerOf(GameObject* target) {
    for (GameObject* o = target; o; o = o->parent())
        if (SelectableOf(o) || PointerOf(o)) return o;
    return nullptr;
}

bool EventSystem::AnyAnimating() {
    if (Button::AnyAnimating()) return true;
    return S().focus && S().focusObj.Get() && S().focus->isActiveAndEnabled();
}

InputField* EventSystem::focused() { return S().focus && S().focusObj.Get() ? S().focus : nullptr; }

// Hovered objects get no exit call, since the records are simply dropped.
void EventSystem::Reset() {
    S().pointers.clear();
    S().focus = nullptr;
    S().focusObj = ObjectHandle();
}

void EventSystem::SetFocus(InputField* field) {
    auto& s = S();
    // The old field ends its edit before the new one is stored, so any change that makes to the
    // focus is overwritten below.
    if (s.focus && s.focus != field && s.focusObj.Get()) s.focus->DeactivateInputField();
    s.focus = field;
    s.focusObj = ObjectHandle(field ? field->gameObject : nullptr);
}

// Clears only for the field that holds the focus; a call from another field leaves the current one
// alone.
void EventSystem::ClearFocus(InputField* field) {
    if (S().focus == field) {
        S().focus = nullptr;
        S().focusObj = ObjectHandle();
    }
}

}  // namespace q
