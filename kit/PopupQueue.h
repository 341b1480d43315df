#pragma once
// One popup at a time. The player's own popups (a menu, quit, settings, the shop) open at once and are marked
// open; a popup that arrives by itself (the reward after an advert, a gift) opens through the queue: while
// another is open it waits, and it opens when the last open one closes, in the order they arrived. Belongs to
// the scene on screen: a scene load forgets what was open and what waited.
#include <functional>
#include <string>

namespace q {

class PopupQueue {
public:
    static void Opened(const std::string& name);
    // `name` has closed (once per Opened or shown); the first waiting popup opens if nothing else is open.
    static void Closed(const std::string& name);
    // Opens `open` now when nothing is open, else in its turn; the popup calls Closed(name) when it goes.
    static void Show(const std::string& name, std::function<void()> open);

    static bool AnyOpen();
    static bool IsOpen(const std::string& name);
    static size_t Waiting();
};

}  // namespace q
