#pragma once
// Position, rotation and scale of an object, with rectangle data for UI objects.
// Space: canvas pixels (the 1920 x 1080 play area and what the window shows around it, see Screen), origin at
// the lower left, y up. Root rectangles are placed in the screen's safe area.
#include "engine/Component.h"
#include "engine/Math.h"

namespace q {

class Transform : public Component {
public:
    explicit Transform(bool isRect) : isRect_(isRect) {}
    bool isRect() const { return isRect_; }

    Vector3 localEulerAngles{0, 0, 0};
    Vector3 localScale{1, 1, 1};

    // Rectangle data (UI objects). The rectangle is placed inside the parent's rectangle by its anchors.
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    Vector3 localPosition() const;
    void SetLocalPosition(Vector3 p);
    Vector3 position() const;
    void SetPosition(Vector3 p);
    Vector3 lossyScale() const;

    Matrix4 localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const { return localToWorldMatrix().InverseAffine(); }
    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint(p); }

    // The rectangle in local space (relative to the pivot).
    Rect rect() const;
    Vector2 size() const {
        auto r = rect();
        return {r.width, r.height};
    }
    // Sets the size along both axes, keeping the anchors.
    void SetSize(Vector2 s);
    // corners in world space: lower left, upper left, upper right, lower right.
    void GetWorldCorners(Vector3 out[4]) const;

    // Convenience for builders: anchors and pivot in one call.
    void SetAnchors(Vector2 min, Vector2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    void Stretch() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        sizeDelta = {0, 0};
        anchoredPosition = {0, 0};
    }

    Transform* parent() const;
    float z = 0;  // depth of a rect object (its local position's z)

private:
    Rect ParentRect() const;
    Vector2 AnchorReference() const;
    bool isRect_;
    Vector3 localPos_{0, 0, 0};  // used by non-rect objects
};

}  // namespace q
