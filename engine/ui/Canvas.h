#pragma once
// Marks a UI root and orders it among the other roots: roots draw in ascending `sortingOrder`, stable by
// hierarchy. Roots without a Canvas count as order 0; negative orders draw behind the world meshes
// (a table background under the cards).
#include "engine/Behaviour.h"

namespace q {

class Canvas : public Behaviour {
public:
    ~Canvas() override;
    int sortingOrder = 0;

protected:
    void OnAttached() override;
};

}  // namespace q
