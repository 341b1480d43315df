// Subscriptions: a handler stays exactly as long as its subscription, wherever that subscription goes.
#include "engine/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace q {
namespace {

TEST(Subscription, TheHandlerLivesAsLongAsItsSubscription) {
    Event<int> event;
    std::vector<int> seen;
    {
        Subscription sub = event.Subscribe([&](int v) { seen.push_back(v); });
        event.Invoke(1);
        Subscription moved = std::move(sub);  // the handler follows the move, once
        EXPECT_FALSE(sub.active());
        event.Invoke(2);
        EXPECT_EQ(event.Count(), 1u);
    }
    event.Invoke(3);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(event.Count(), 0u);

    Subscription replaced = event.Subscribe([&](int) { seen.push_back(10); });
    replaced = event.Subscribe([&](int) { seen.push_back(20); });  // assigning over one lets the old one go
    event.Invoke(0);
    EXPECT_EQ(seen.back(), 20);
    EXPECT_EQ(event.Count(), 1u);
}

TEST(Subscription, AHandlerMayEndItsOwnSubscriptionAndTheEventMayDieFirst) {
    auto event = std::make_unique<Event<>>();
    int calls = 0;
    std::optional<Subscription> once;
    once = event->Subscribe([&] {
        ++calls;
        once.reset();
    });
    event->Invoke();
    event->Invoke();
    EXPECT_EQ(calls, 1);

    Subscription orphan = event->Subscribe([] {});
    Event<> copy = *event;  // the copy keeps the handler; the subscription belongs to the original
    event.reset();
    orphan.Reset();  // nothing left to remove from: no harm
    EXPECT_EQ(copy.Count(), 1u);
}

}  // namespace
}  // namespace q
