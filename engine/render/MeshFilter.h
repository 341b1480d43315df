#pragma once
// Holds the mesh an object shows (drawn by the MeshRenderer on the same object).
#include <memory>

#include "engine/Component.h"
#include "engine/render/Mesh.h"

namespace q {

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh;
};

}  // namespace q
