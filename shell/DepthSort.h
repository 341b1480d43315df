#pragma once
// Makes the camera on the same object order transparent meshes by depth along its view axis.
#include "engine/Behaviour.h"

namespace q {

class DepthSort : public Behaviour {
public:
    void Awake() override;
};

}  // namespace q
