#pragma once
// The keyboard at a table: Space and Return press the main action (the first of `main` that is shown and
// lit: deal, hit, spin), other keys their own button (S: stand). Nothing while a popup covers the table.
#include <string>
#include <utility>
#include <vector>

#include "engine/Behaviour.h"

namespace q {

class Button;

class ActionKeys : public Behaviour {
public:
    std::vector<Button*> main;                           // in order of preference
    std::vector<std::pair<std::string, Button*>> keyed;  // a key and the button it presses
    std::vector<GameObject*> covers;                     // while any is shown the keys do nothing

    void Update() override;
};

}  // namespace q
