/*
 * Tracks open popups by name and holds back those that arrive while one is open. Opened and Closed
 * must pair up: a name opened twice needs two closes. With A open and B and C waiting, closing A
 * marks B open and shows it, and C waits for B to close.
 */
#include "kit/PopupQueue.h"

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

#include "engine/SceneStatic.h"

namespace q {
namespace {
struct Queue {
    std::vector<std::string> open;
    std::deque<std::pair<std::string, std::function<void()>>> waiting;
};
SceneStatic<Queue>& State() {
    static SceneStatic<Queue> state;
    return state;
}
}  // namespace

void PopupQueue::Opened(const std::string& name) { State().open.push_back(name); }

void PopupQueue::Closed(const std::string& name) {
    auto& open = State().open;
    if (auto it = std::find(open.begin(), open.end(), name); it != open.end()) open.erase(it);
    auto& waiting = State().waiting;
    if (!open.empty() || waiting.empty()) return;
    auto [next, show] = std::move(waiting.front());
    waiting.pop_front();
    // Marked open before show() runs, so a popup requested inside it waits instead of opening
    // alongside.
    Opened(next);
    show();
}

void PopupQueue::Show(const std::string& name, std::function<void()> open) {
    if (!open) return;
    if (AnyOpen()) {
        State().waiting.emplace_back(name, std::move(open));
        return;
    }
    Opened(name);
    open();
}

bool PopupQueue::AnyOpen() { return !State().open.empty(); }

bool PopupQueue::IsOpen(const std::string& name) {
    const auto& open = State().open;
    return std::find(open.begin(), open.end(), name) != open.end();
}

size_t PopupQueue::Waiting() { return State().waiting.size(); }

}  // namespace q
