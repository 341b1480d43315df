#pragma once
// The card blank shared by every card of the table: which atlas shapes are the paper and the back, the
// card's size, its border (also the radii of the rounded corners) and the material cards are drawn with.
#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/render/Material.h"

namespace q {

class CardStock : public Behaviour {
public:
    static constexpr float MinSize = 0.01f;

    int Smooth = 2;  // intermediate points on each rounded corner; below 1 a plain rectangle
    std::string Back;
    std::string Paper;
    Vector2 Size{0, 0};
    float CornerSize = 0;
    Vector2 Border{0, 0};
    std::shared_ptr<Material> DefaultMaterial;
    bool TwoSided = true;

    // Corrects the numbers in place and logs what is missing.
    void Validate();
};

}  // namespace q
