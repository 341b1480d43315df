/*
 * Turns a frame's events into key and pointer state that can be queried. BeginFrame must run once
 * per frame before the queries: it drops the last frame's presses and releases, while held keys
 * and the pointer carry over.
 */
#include "engine/Input.h"

namespace q {

void Input::BeginFrame(const std::vector<InputEvent>& events) {
    down_.clear();
    up_.clear();
    for (auto& e : events) {
        switch (e.type) {
            case InputEvent::Type::KeyDown:
                // Auto-repeat does not count as a new press, but the key still counts as held.
                if (!e.repeat) down_.insert(e.key);
                held_.insert(e.key);
                break;
            case InputEvent::Type::KeyUp:
                // A key pressed and released within one frame reports both down and up, yet is not
                // held.
                up_.insert(e.key);
                held_.erase(e.key);
                break;
            case InputEvent::Type::PointerDown:
                pointer_ = e.position;
                pointerDown_ = true;
                break;
            case InputEvent::Type::PointerUp:
                pointer_ = e.position;
                pointerDown_ = false;
                break;
            case InputEvent::Type::PointerMove:
                pointer_ = e.position;
                break;
            default:
                break;
        }
    }
}

bool Input::GetKeyDown(const std::string& key) { return down_.count(key) > 0; }
bool Input::GetKeyUp(const std::string& key) { return up_.count(key) > 0; }
bool Input::GetKey(const std::string& key) { return held_.count(key) > 0; }
Vector2 Input::pointerPosition() { return pointer_; }
bool Input::pointerDown() { return pointerDown_; }
// Hides the press from later queries this frame; GetKey still sees the key as held.
void Input::Consume(const std::string& key) { down_.erase(key); }

void Input::Reset() {
    down_.clear();
    up_.clear();
    held_.clear();
    pointerDown_ = false;
}

}  // namespace q
