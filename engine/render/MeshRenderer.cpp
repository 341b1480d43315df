/*
 * Lists the living mesh renderers in creation order and finds the mesh each one shows.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/render/MeshFilter.h"

namespace q {
namespace {
std::vector<MeshRenderer*>& Registry() {
    static auto* all = new std::vector<MeshRenderer*>;  // never destroyed (objects may outlive statics at exit)
    return *all;
}
}  // namespace

MeshRenderer::MeshRenderer() { Registry().push_back(this); }
MeshRenderer::~MeshRenderer() { std::erase(Registry(), this); }
const std::vector<MeshRenderer*>& MeshRenderer::All() { return Registry(); }

// Looks the filter up on each call, so a swapped mesh is seen at once. The pointer is borrowed
// from the shared_ptr, and null when neither place has a mesh.
Mesh* MeshRenderer::ResolvedMesh() const {
    if (mesh) return mesh.get();
    if (!gameObject) return nullptr;
    auto* f = gameObject->GetComponent<MeshFilter>();
    return f ? f->mesh.get() : nullptr;
}

}  // namespace q
