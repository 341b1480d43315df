/*
 * Keeps one index list per submesh, and bounds that are only as fresh as the last
 * RecalculateBounds; changing vertices does not update them. Indices are not checked against the
 * vertices here.
 */
#include "engine/render/Mesh.h"

namespace q {

void Mesh::SetTriangles(std::vector<uint32_t> indices, int submesh) {
    if (submesh < 0) return;
    // Setting submesh 2 on an empty mesh also creates 0 and 1, both empty.
    if (static_cast<size_t>(submesh) >= submeshes_.size()) submeshes_.resize(static_cast<size_t>(submesh) + 1);
    indices.resize(indices.size() / 3 * 3);  // a partial triangle is dropped
    submeshes_[static_cast<size_t>(submesh)] = std::move(indices);
}

const std::vector<uint32_t>& Mesh::GetTriangles(int submesh) const {
    static const std::vector<uint32_t> none;
    if (submesh < 0 || static_cast<size_t>(submesh) >= submeshes_.size()) return none;
    return submeshes_[static_cast<size_t>(submesh)];
}

void Mesh::Clear() {
    vertices.clear();
    uv.clear();
    colors.clear();
    submeshes_.clear();
    center_ = extents_ = {};
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        center_ = extents_ = {};
        return;
    }
    // Starting from a real vertex rather than zero keeps the origin out of the bounds of a mesh
    // that lies away from it.
    Vector3 lo = vertices[0], hi = vertices[0];
    for (auto& v : vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    center_ = (lo + hi) * 0.5f;
    extents_ = (hi - lo) * 0.5f;
}

}  // namespace q
