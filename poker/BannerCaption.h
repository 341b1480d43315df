#pragma once
// A banner's own caption ("NO WIN"), shown while the shared banner text is elsewhere or empty, so a banner
// never shows up blank.
#include "engine/Behaviour.h"

namespace q {

class Text;

class BannerCaption : public Behaviour {
public:
    Text* source = nullptr;         // the shared banner text
    GameObject* caption = nullptr;  // this banner's own words
    void LateUpdate() override;
};

}  // namespace q
