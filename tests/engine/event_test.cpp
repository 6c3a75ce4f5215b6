/*
 * Pins down what Event promises when its list of handlers changes, above all while a raise is
 * running. Handlers record their calls in local variables, and the expected values show both which
 * handlers ran and in which order.
 */
#include "engine/event.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace velmora::engine {
namespace {

TEST(EventTest, HandlersRunInOrderAndUnsubscribeStopsThem) {
    Event<int> event;
    std::vector<int> seen;
    SubscriptionId first = event.Subscribe([&](int v) { seen.push_back(v); });
    event.Subscribe([&](int v) { seen.push_back(v * 10); });
    event.Raise(1);
    EXPECT_TRUE(event.Unsubscribe(first));
    EXPECT_FALSE(event.Unsubscribe(first));
    event.Raise(2);
    EXPECT_EQ(seen, (std::vector<int>{1, 10, 20}));
}

TEST(EventTest, UnsubscribingDuringARaiseIsSafe) {
    Event<> event;
    std::vector<int> seen;
    // Declared before the handlers because they capture the ids by reference; the real values
    // exist only once Subscribe has returned.
    SubscriptionId second = 0;
    SubscriptionId first = 0;
    first = event.Subscribe([&] {
        seen.push_back(1);
        event.Unsubscribe(first);   // itself
        event.Unsubscribe(second);  // one that has not run yet
    });
    second = event.Subscribe([&] { seen.push_back(2); });
    event.Subscribe([&] { seen.push_back(3); });
    event.Raise();
    event.Raise();
    EXPECT_EQ(seen, (std::vector<int>{1, 3, 3}));
    EXPECT_EQ(event.Count(), 1u);
}

TEST(EventTest, HandlersAddedDuringARaiseRunFromTheNextRaise) {
    Event<> event;
    int late = 0;
    event.Subscribe([&] {
        // The second raise comes here with late still 0 and adds another handler. That one must
        // wait as well, or late would end at 2.
        if (late == 0) event.Subscribe([&] { ++late; });
    });
    event.Raise();
    EXPECT_EQ(late, 0);
    event.Raise();
    EXPECT_EQ(late, 1);
}

TEST(EventTest, AHandlerMayDestroyTheEventItIsRaisedBy) {
    auto event = std::make_unique<Event<>>();
    int calls = 0;
    event->Subscribe([&] {
        ++calls;
        // Frees the event in the middle of its own raise. The second handler still has to run, so
        // the raise cannot depend on the event object staying alive.
        event.reset();
    });
    event->Subscribe([&] { ++calls; });
    event->Raise();
    EXPECT_EQ(calls, 2);
}

TEST(EventTest, ScopedSubscriptionsUnsubscribeAndMayOutliveTheEvent) {
    int calls = 0;
    // Declared outside the block so that it is destroyed after the event and has to notice that
    // the event is gone.
    EventSubscription<> outlives;
    {
        Event<> event;
        {
            EventSubscription<> scoped(event, [&] { ++calls; });
            event.Raise();
        }
        event.Raise();
        outlives = EventSubscription<>(event, [&] { ++calls; });
        EXPECT_TRUE(outlives.Active());
    }
    EXPECT_FALSE(outlives.Active());
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace velmora::engine
