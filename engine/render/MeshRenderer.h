#pragma once
// Draws a mesh in the world, seen through the cameras: submesh k with material k (the last material when
// there are fewer). The mesh is its own `mesh` or, when that is unset, the MeshFilter's on the same object.
#include <memory>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace q {

class MeshRenderer : public Behaviour {
public:
    MeshRenderer();
    ~MeshRenderer() override;

    std::shared_ptr<Mesh> mesh;
    std::vector<std::shared_ptr<Material>> materials;

    Mesh* ResolvedMesh() const;
    static const std::vector<MeshRenderer*>& All();
};

}  // namespace q
