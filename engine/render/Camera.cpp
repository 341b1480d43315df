/*
 * Brings world points onto the canvas in two steps: worldToCameraMatrix takes them into view
 * space, then a Projection built from the viewport and lens fields scales them. Neither is cached,
 * so a changed field or transform counts from the next call. The registry holds cameras whatever
 * their active state, so users of All() filter for themselves.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace q {
namespace {
std::vector<Camera*>& Registry() {
    static auto* all = new std::vector<Camera*>;  // never destroyed (objects may outlive statics at exit)
    return *all;
}
}  // namespace

Camera::Camera() { Registry().push_back(this); }
Camera::~Camera() { std::erase(Registry(), this); }
const std::vector<Camera*>& Camera::All() { return Registry(); }

// On equal depth the camera created first wins, as the comparison is strict.
Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : Registry())
        if (c->isActiveAndEnabled() && !c->gameObject->destroyed() && (!best || c->depth < best->depth)) best = c;
    return best;
}

Matrix4 Camera::worldToCameraMatrix() const {
    // Rotation and position only: a scaled camera object does not zoom.
    Transform* t = transform();
    Matrix4 world = t->localToWorldMatrix();
    Vector3 pos{world.at(0, 3), world.at(1, 3), world.at(2, 3)};
    Vector3 axes[3];
    for (int c = 0; c < 3; ++c) {
        Vector3 a{world.at(0, c), world.at(1, c), world.at(2, c)};
        float len = a.Length();
        // An axis scaled to nothing has no direction, so the plain unit axis stands in for it.
        axes[c] = len > 1e-12f ? a / len : Vector3{c == 0 ? 1.f : 0.f, c == 1 ? 1.f : 0.f, c == 2 ? 1.f : 0.f};
    }
    Matrix4 m;  // transpose of the rotation, then the translation
    for (int r = 0; r < 3; ++r) {
        m.at(r, 0) = axes[r].x;
        m.at(r, 1) = axes[r].y;
        m.at(r, 2) = axes[r].z;
        // Puts the camera at the view's origin: an unturned camera at z = -10 sees the world
        // origin at depth 10.
        m.at(r, 3) = -Vector3::Dot(axes[r], pos);
    }
    return m;
}

Camera::Projection Camera::GetProjection() const {
    Projection p;
    const float halfH = viewport.height / 2;
    p.centre = viewport.center();
    p.orthographic = orthographic;
    p.nearClipPlane = nearClipPlane;
    // A viewport 1080 high with orthographicSize 5 gives 540 / 5 = 108 pixels a unit.
    p.scale = orthographic ? halfH / std::max(1e-6f, orthographicSize)
                           : halfH / std::tan(std::clamp(fieldOfView, 1.f, 179.f) * Deg2Rad / 2);
    return p;
}

bool Camera::ViewToCanvas(Vector3 v, Vector2& out) const { return GetProjection().ToCanvas(v, out); }

// Leaves `out` untouched when it returns false.
bool Camera::WorldToCanvasPoint(Vector3 world, Vector3& out) const {
    Vector3 v = worldToCameraMatrix().MultiplyPoint(world);
    Vector2 c;
    if (!ViewToCanvas(v, c)) return false;
    out = {c.x, c.y, v.z};
    return true;
}

}  // namespace q
