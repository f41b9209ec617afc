/*
 * Checks that an event copes with listeners being added and removed while it is invoking, and with
 * subscriptions that end before or after the event itself.
 */
#include "engine/Event.h"

#include <gtest/gtest.h>

using namespace Engine;

TEST(EventTest, ListenersRemovingThemselvesOrOthersDuringInvoke) {
    Event<int> e;
    std::vector<int> calls;
    // Declared ahead of the first listener, which captures it by reference and reads the id
    // assigned later.
    ListenerId second = 0;
    ListenerId first = e.Add([&](int v) {
        calls.push_back(1);
        e.Remove(first);
        e.Remove(second);  // removed before its turn: not called
    });
    second = e.Add([&](int) { calls.push_back(2); });
    e.Add([&](int v) {
        calls.push_back(v);
        e.Add([&](int) { calls.push_back(99); });  // waits for the next invoke
    });
    e.Invoke(3);
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    calls.clear();
    e.Invoke(4);
    EXPECT_EQ(calls, (std::vector<int>{4, 99}));
}

TEST(EventTest, OnceAndSubscriptionLifetimes) {
    Event<> e;
    int n = 0;
    e.AddOnce([&] { ++n; });
    {
        Subscription s = Subscribe(e, [&] { n += 10; });
        e.Invoke();
    }
    e.Invoke();
    // Two invokes: the once-listener adds 1, and the scoped subscription adds 10 before it ends.
    EXPECT_EQ(n, 11);
    Subscription outlives;
    {
        Event<> shortLived;
        outlives = Subscribe(shortLived, [] {});
    }
    outlives.Reset();  // the event is gone: nothing to remove, nothing breaks
    SUCCEED();
}
