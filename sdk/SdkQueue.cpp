/*
 * Keeps callbacks in one process-wide list, each with an earliest frame and an earliest real time,
 * and Tick runs those that have reached both, in the order they were queued.
 */
#include "sdk/SdkQueue.h"

#include <vector>

#include "engine/Time.h"

namespace q {
namespace {
struct Item {
    long frame;
    double realtime;
    std::function<void()> fn;
};
std::vector<Item>& Items() {
    static std::vector<Item> items;
    return items;
}
}  // namespace

void SdkQueue::Post(std::function<void()> fn, int frames) {
    Items().push_back({Time::frameCount + (frames < 1 ? 1 : frames), 0, std::move(fn)});
}

void SdkQueue::PostAfter(std::function<void()> fn, double seconds) {
    Items().push_back({Time::frameCount + 1, Time::realtimeSinceStartup + seconds, std::move(fn)});
}

void SdkQueue::Tick() {
    std::vector<std::function<void()>> due;
    auto& items = Items();
    for (size_t i = 0; i < items.size();) {
        if (Time::frameCount >= items[i].frame && Time::realtimeSinceStartup >= items[i].realtime) {
            due.push_back(std::move(items[i].fn));
            items.erase(items.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    // Run only after the scan has ended, so a callback that posts again or clears the queue cannot
    // disturb the list being walked.
    for (auto& fn : due) fn();
}

bool SdkQueue::Busy() { return !Items().empty(); }
void SdkQueue::Clear() { Items().clear(); }

}  // namespace q
