#pragma once
// A link button: released over it, it opens the address written in the label of its parent's third child.
// Only web addresses (http and https) are opened; anything else is refused and logged.
#include <functional>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace q {

class ControlBTNScript : public Behaviour {
public:
    void Awake() override;
    void OnPointerDown(Vector2 position);
    void OnPointerUp(Vector2 position);

    // True for "http://host..." and "https://host..." (scheme in any case).
    static bool IsWebAddress(const std::string& address);
    // Opens `address` in the browser when it is a web address; false (and logged) otherwise.
    static bool OpenLink(const std::string& address);
    // Where addresses go; the platform's browser unless a test replaces it.
    static inline std::function<void(const std::string&)> opener;
};

}  // namespace q
