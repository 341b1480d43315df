#pragma once
// The clips every scene shares, and builders for the usual animators made of them. Scenes take these instead
// of defining their own.
//   "zoom out"  shows: switches the object on and scales it from 0 to 1 with a slight overshoot (0.3 s)
//   "zoom in"   hides: scales it from 1 to 0 (0.25 s); the object stays on at scale 0, which draws nothing
//               and takes no input, so a tag's horizontal scale always tells whether it is shown
//   "blink"     pulses the alpha (of the group, else the graphic) down and up, looping (0.8 s a pulse)
//   "idle"      alpha back to 1 at once (ends a blink)
//   "down up"   opens a bar: vertical scale 0 to 1 (0.25 s)
//   "up down"   shuts it: vertical scale 1 to exactly 0 (0.2 s)
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace q {

class Animator;
class GameObject;

class ClipLibrary {
public:
    static constexpr std::string_view kZoomOut = "zoom out";
    static constexpr std::string_view kZoomIn = "zoom in";
    static constexpr std::string_view kBlink = "blink";
    static constexpr std::string_view kIdle = "idle";
    static constexpr std::string_view kDownUp = "down up";
    static constexpr std::string_view kUpDown = "up down";

    // The shared clip, or nullptr (with an error) for an unknown name.
    static std::shared_ptr<const AnimationClip> Get(std::string_view name);
    static std::vector<std::string> Names();

    // Banners and tags: states "zoom out" (show) and "zoom in" (hide); starts shown or hidden (scale 0).
    static Animator* AddShowHide(GameObject* obj, bool shown = false);
    // Bars: an open and a shut state playing "down up" and "up down" (state names of the caller's choice,
    // e.g. "godownup"/"goupdown"); starts shut (vertical scale 0) or open.
    static Animator* AddOpenClose(GameObject* bar, bool open = false, std::string openState = "down up",
                                  std::string closeState = "up down");
    // Highlighted rows: states "idle" (steady) and "blink".
    static Animator* AddBlink(GameObject* obj);
};

}  // namespace q
