#pragma once
// Triangles in an object's local space for world drawing: positions, texture coordinates (v up, as
// meshes have them), colours, and submeshes of triangle indices (one material each).
#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace q {

class Mesh {
public:
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;    // optional; (0, 0) when shorter than vertices
    std::vector<Color> colors;  // optional; white when shorter than vertices

    int subMeshCount() const { return static_cast<int>(submeshes_.size()); }
    void SetSubMeshCount(int n) { submeshes_.resize(static_cast<size_t>(std::max(0, n))); }
    // Three indices a triangle, into `vertices`.
    void SetTriangles(std::vector<uint32_t> indices, int submesh = 0);
    const std::vector<uint32_t>& GetTriangles(int submesh = 0) const;
    void Clear();

    // Centre of the bounds (for sorting); computed by RecalculateBounds.
    Vector3 boundsCenter() const { return center_; }
    Vector3 boundsExtents() const { return extents_; }
    void RecalculateBounds();

private:
    std::vector<std::vector<uint32_t>> submeshes_;
    Vector3 center_, extents_;
};

}  // namespace q
