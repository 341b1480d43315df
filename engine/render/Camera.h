#pragma once
// Sees the world from its object's position and rotation (x right, y up, looking along +z) and projects it
// onto the canvas, orthographic (orthographicSize = half the view height in world units) or perspective
// (vertical field of view). Cameras draw in ascending depth.
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace q {

class Camera : public Behaviour {
public:
    enum class SortMode { Perspective, Orthographic };

    Camera();
    ~Camera() override;

    bool orthographic = true;
    float orthographicSize = 5;
    float fieldOfView = 60;  // degrees, vertical
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;
    Rect viewport{0, 0, 1920, 1080};  // where on the canvas it draws
    // Far-to-near order of meshes: distance from the camera, or depth along its view axis.
    SortMode transparencySortMode = SortMode::Perspective;
    bool clearBackground = false;  // fills the frame with backgroundColor first
    Color backgroundColor{0, 0, 0, 1};

    Matrix4 worldToCameraMatrix() const;
    // View space (x right, y up, z forward) to the canvas; false behind the near plane (perspective).
    bool ViewToCanvas(Vector3 view, Vector2& canvas) const;
    // ViewToCanvas with its per-camera constants worked out once, for projecting many points.
    struct Projection {
        Vector2 centre;
        float scale = 1;  // canvas pixels per view unit (perspective: at depth 1)
        bool orthographic = false;
        float nearClipPlane = 0;
        bool ToCanvas(Vector3 v, Vector2& out) const {
            if (orthographic) {
                out = {centre.x + v.x * scale, centre.y + v.y * scale};
                return true;
            }
            if (v.z < nearClipPlane) return false;
            out = {centre.x + v.x * scale / v.z, centre.y + v.y * scale / v.z};
            return true;
        }
    };
    Projection GetProjection() const;
    // World point to canvas; z of the result is the view depth.
    bool WorldToCanvasPoint(Vector3 world, Vector3& out) const;

    // The active camera of lowest depth, or nullptr.
    static Camera* main();
    static const std::vector<Camera*>& All();
};

}  // namespace q
