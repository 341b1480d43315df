#pragma once
// A paged help screen: one page shown at a time, a dot per page, forward and back buttons that hide at the ends.
#include <string>
#include <vector>

#include "engine/Behaviour.h"

namespace q {

class HowToPlay : public Behaviour {
public:
    std::string on;                    // dot sprite of the current page
    std::string off;                   // dot sprite of the other pages
    std::vector<Transform*> onoffPos;  // one dot per page, each carrying an Image
    Transform* next = nullptr;
    Transform* previous = nullptr;
    std::vector<Transform*> groups;  // one per page
    int countNext = 0;

    void Next();
    void Previous();

private:
    void ShowPage(int index, bool shown);
};

}  // namespace q
