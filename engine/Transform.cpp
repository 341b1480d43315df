/*
 * Works out where objects sit, on demand: apart from the stored fields nothing is kept, so a
 * changed anchor, pivot or parent shows in the next read. Plain objects store their local
 * position; rect objects store an offset from a point inside the parent's rectangle and derive the
 * position from it. World values come from walking up the parents.
 */
#include "engine/Transform.h"

#include "engine/GameObject.h"
#include "engine/Screen.h"

namespace q {

Transform* Component::transform() const { return gameObject ? gameObject->transform : nullptr; }

Transform* Transform::parent() const {
    auto* p = gameObject ? gameObject->parent() : nullptr;
    return p ? p->transform : nullptr;
}

Rect Transform::ParentRect() const {
    if (auto* p = parent(); p && p->isRect()) return p->rect();
    // Roots (and children of plain objects) are placed in the safe area of what the window shows.
    return Screen::SafeArea();
}

// Example: with anchors 0 to 1 in a parent 200 wide, a sizeDelta of -20 gives a width of 180, and
// pivot 0.5 puts the left edge at -90.
Rect Transform::rect() const {
    if (!isRect_) return {0, 0, 0, 0};
    Rect pr = ParentRect();
    float w = (anchorMax.x - anchorMin.x) * pr.width + sizeDelta.x;
    float h = (anchorMax.y - anchorMin.y) * pr.height + sizeDelta.y;
    return {-pivot.x * w, -pivot.y * h, w, h};
}

// The point anchoredPosition is measured from, in the parent's space. With a parent rectangle from
// -100 to 100, anchors 0.25 and 0.75 fall at -50 and 50, and pivot 0.25 picks -25.
Vector2 Transform::AnchorReference() const {
    Rect pr = ParentRect();
    Vector2 amin{pr.x + anchorMin.x * pr.width, pr.y + anchorMin.y * pr.height};
    Vector2 amax{pr.x + anchorMax.x * pr.width, pr.y + anchorMax.y * pr.height};
    return {Lerp(amin.x, amax.x, pivot.x), Lerp(amin.y, amax.y, pivot.y)};
}

void Transform::SetSize(Vector2 s) {
    Rect pr = ParentRect();
    sizeDelta = {s.x - (anchorMax.x - anchorMin.x) * pr.width, s.y - (anchorMax.y - anchorMin.y) * pr.height};
}

Vector3 Transform::localPosition() const {
    if (!isRect_) return localPos_;
    Vector2 ref = AnchorReference();
    return {ref.x + anchoredPosition.x, ref.y + anchoredPosition.y, z};
}

// Inverse of localPosition() for the current anchors and pivot; changing those afterwards moves a
// rect object.
void Transform::SetLocalPosition(Vector3 p) {
    if (!isRect_) {
        localPos_ = p;
        return;
    }
    Vector2 ref = AnchorReference();
    anchoredPosition = {p.x - ref.x, p.y - ref.y};
    z = p.z;
}

Matrix4 Transform::localToWorldMatrix() const {
    Matrix4 local = Matrix4::TRS(localPosition(), localEulerAngles, localScale);
    if (auto* p = parent()) return p->localToWorldMatrix() * local;
    return local;
}

Vector3 Transform::position() const {
    if (auto* p = parent()) return p->localToWorldMatrix().MultiplyPoint(localPosition());
    return localPosition();
}

void Transform::SetPosition(Vector3 p) {
    if (auto* par = parent())
        SetLocalPosition(par->worldToLocalMatrix().MultiplyPoint(p));
    else
        SetLocalPosition(p);
}

// Multiplies scales per axis and ignores rotation between the levels.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale;
    for (auto* p = parent(); p; p = p->parent()) s = Vector3::Scale(s, p->localScale);
    return s;
}

void Transform::GetWorldCorners(Vector3 out[4]) const {
    Rect r = rect();
    Matrix4 m = localToWorldMatrix();
    out[0] = m.MultiplyPoint({r.xMin(), r.yMin(), 0});
    out[1] = m.MultiplyPoint({r.xMin(), r.yMax(), 0});
    out[2] = m.MultiplyPoint({r.xMax(), r.yMax(), 0});
    out[3] = m.MultiplyPoint({r.xMax(), r.yMin(), 0});
}

}  // namespace q
