#pragma once
// Keyboard and pointer state of the current frame, for debug keys and keyboard play.
#include <set>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Platform.h"

namespace q {

class Input {
public:
    // Run by the frame loop with the frame's events before anything updates.
    static void BeginFrame(const std::vector<InputEvent>& events);
    static bool GetKeyDown(const std::string& key);  // pressed this frame ("Space", "Return", "1", "F1" ...)
    static bool GetKeyUp(const std::string& key);
    static bool GetKey(const std::string& key);  // held
    static Vector2 pointerPosition();
    static bool pointerDown();
    // A key press taken by the focused text field: nothing else sees it pressed this frame.
    static void Consume(const std::string& key);
    static void Reset();

private:
    static inline std::set<std::string> down_, up_, held_;
    static inline Vector2 pointer_;
    static inline bool pointerDown_ = false;
};

}  // namespace q
