/*
 * Checks who gets called when a callback list changes, including changes made by a callback while
 * Invoke is still running. A subscription object keeps its callback registered: destroying it or
 * calling Unsubscribe ends the calls. Callbacks record into local variables, which the tests
 * compare after Invoke returns.
 */
#include "engine/core/CallbackList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace vistrel;

TEST(CallbackListTest, CallsInSubscriptionOrderAndTwiceWhenSubscribedTwice)
{
    CallbackList<int> list;
    std::vector<std::string> calls;
    auto a = list.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
    auto b = list.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
    auto again = list.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
    list.Invoke(1);
    EXPECT_EQ(calls, std::vector<std::string>({"a1", "b1", "a1"}));
}

TEST(CallbackListTest, DestroyedSubscriptionIsNeverCalled)
{
    CallbackList<> list;
    int calls = 0;
    {
        auto s = list.Subscribe([&] { ++calls; });
        list.Invoke();
    }
    list.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(list.Empty());
}

TEST(CallbackListTest, SubscribingDuringACallRunsFromTheNextCall)
{
    CallbackList<> list;
    int late = 0;
    Subscription lateSubscription;
    auto s = list.Subscribe([&] {
        // Subscribes once only; otherwise the second Invoke would replace the waiting subscription
        // before it had run.
        if (!lateSubscription.Active())
            lateSubscription = list.Subscribe([&] { ++late; });
    });
    list.Invoke();
    EXPECT_EQ(late, 0);
    list.Invoke();
    EXPECT_EQ(late, 1);
}

TEST(CallbackListTest, UnsubscribingDuringACallSkipsCallbacksNotYetRun)
{
    CallbackList<> list;
    std::vector<std::string> calls;
    // Declared ahead of the first callback, which captures it by reference and ends it before its
    // turn comes.
    Subscription second;
    Subscription first = list.Subscribe([&] {
        calls.push_back("first");
        first.Unsubscribe();
        second.Unsubscribe();
    });
    second = list.Subscribe([&] { calls.push_back("second"); });
    auto third = list.Subscribe([&] { calls.push_back("third"); });
    list.Invoke();
    list.Invoke();
    EXPECT_EQ(calls, std::vector<std::string>({"first", "third", "third"}));
}

TEST(CallbackListTest, ListDestroyedFromInsideACallAndSubscriptionOutlivingTheList)
{
    auto list = std::make_unique<CallbackList<>>();
    int after = 0;
    // Resetting the pointer destroys the list while its own Invoke is still on the stack.
    auto killer = list->Subscribe([&] { list.reset(); });
    auto next = list->Subscribe([&] { ++after; });
    list->Invoke();
    EXPECT_EQ(list, nullptr);
    // The list is gone by now, so this must do nothing.
    killer.Unsubscribe();
    EXPECT_FALSE(next.Active());
}
