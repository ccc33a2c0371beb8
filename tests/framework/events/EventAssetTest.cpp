/*
 * Subscribes callbacks to event objects, raises the events and compares what the callbacks
 * recorded, including their order. Subscribe returns a handle, and both Unsubscribe and the
 * handle's destruction end the listening, so the tests keep handles in locals for as long as the
 * callbacks should run. The last test puts a component between event and actions, where its
 * enabled state, its node's active state and its lifetime decide whether a raise gets through.
 */
#include "framework/events/OnSimpleEvent.h"
#include "framework/events/PopupEvent.h"
#include "framework/events/SimpleEvent.h"
#include "framework/events/ValueEvents.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <optional>

using namespace vistrel;

TEST(EventAssetTest, ConfiguredCallbacksRunFirstAndASecondSubscriptionRunsAgain)
{
    IntEvent event;
    std::vector<std::string> calls;
    auto early = event.Subscribe([&](int v) { calls.push_back("run-time " + std::to_string(v)); });
    // Added after the first subscription yet expected ahead of it: the configured list runs before
    // the subscribers, which then follow in the order they subscribed.
    event.eventHappen.push_back([&](int v) { calls.push_back("configured " + std::to_string(v)); });
    auto twice = event.Subscribe([&](int v) { calls.push_back("twice " + std::to_string(v)); });
    auto again = event.Subscribe([&](int v) { calls.push_back("twice " + std::to_string(v)); });

    event.Invoke(7);
    EXPECT_EQ(
        calls, (std::vector<std::string>{"configured 7", "run-time 7", "twice 7", "twice 7"}));

    calls.clear();
    // Equal callbacks are separate entries, each with its own handle, so removing one leaves the
    // other running.
    event.Unsubscribe(again);
    event.Unsubscribe(again); // already gone: nothing happens
    event.Invoke(8);
    EXPECT_EQ(calls, (std::vector<std::string>{"configured 8", "run-time 8", "twice 8"}));
}

TEST(EventAssetTest, UnsubscribingDuringARaiseIsSafe)
{
    SimpleEvent event;
    std::vector<std::string> calls;
    // Both handles are declared before the first callback because it captures them by reference;
    // they are filled in before the first raise. The optional makes it possible to destroy a
    // handle in the middle of a raise.
    Subscription second;
    std::optional<Subscription> self;
    auto first = event.Subscribe([&] {
        calls.push_back("first");
        second.Unsubscribe(); // not run yet: skipped in this raise already
        self.reset(); // destroys a handle whose callback is still to come
    });
    second = event.Subscribe([&] { calls.push_back("second"); });
    self = event.Subscribe([&] { calls.push_back("self"); });
    auto last = event.Subscribe([&] { calls.push_back("last"); });

    event.Invoke();
    // The second raise runs the same callback again, now on handles that have already ended, and
    // this must change nothing.
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "last", "first", "last"}));
    EXPECT_EQ(event.ListenerCount(), 2u);
}

TEST(EventAssetTest, EveryValueOfARaiseArrives)
{
    PopupEvent popup;
    std::string shown;
    int pressed = 0;
    auto subscription
        = popup.Subscribe([&](const std::string& title, const std::string& description,
                              const std::vector<GenericPopupButton>& buttons) {
              shown = title + "|" + description;
              for (const auto& button : buttons) {
                  shown += "|" + button.text + ":" + std::to_string(int(button.color));
                  // The second button below carries no action, and calling an empty std::function
                  // throws std::bad_function_call.
                  if (button.action)
                      button.action();
              }
          });
    popup.Invoke("error_title", "Level 4 failed to load",
        {GenericPopupButton(
             "sys_generic_ok", [&] { ++pressed; }, GenericButtonColor::Green),
            GenericPopupButton("sys_generic_no", {})});
    // Green prints as 1, and the button made without a colour prints as 0.
    EXPECT_EQ(shown, "error_title|Level 4 failed to load|sys_generic_ok:1|sys_generic_no:0");
    EXPECT_EQ(pressed, 1);

    Event_T4<int, float, std::string, bool> four;
    std::string got;
    auto s4 = four.Subscribe([&](int a, float b, const std::string& c, bool d) {
        got = std::to_string(a) + " " + std::to_string(b) + " " + c + " " + (d ? "yes" : "no");
    });
    four.Invoke(3, 0.5f, "x", true);
    // std::to_string writes a float with six decimals, hence 0.500000 for 0.5f.
    EXPECT_EQ(got, "3 0.500000 x yes");

    StringEvent nobody;
    nobody.Invoke("raised with no subscribers");
}

TEST(EventAssetTest, OnSimpleEventRunsItsActionsOnlyWhileEnabled)
{
    vistrel::testing::FrameStepper frames;
    Scene scene(frames.scheduler);
    Node& node = scene.CreateRoot("Relay");
    SimpleEvent closed;
    int runs = 0;
    // The actions add 1 and 10, so the total shows which ones ran: 11 is both once, 22 is both
    // twice.
    auto& relay = node.AddComponent<OnSimpleEvent>(
        closed, std::vector<std::function<void()>>{[&] { ++runs; }, [&] { runs += 10; }});

    closed.Invoke();
    EXPECT_EQ(runs, 11);

    // Tries two ways of switching off: first the component itself, then its node with the
    // component enabled again. Raises in these states are lost, not saved up, as the total is 22
    // and no more after the next one.
    relay.SetEnabled(false);
    closed.Invoke();
    relay.SetEnabled(true);
    node.SetActive(false);
    closed.Invoke();
    EXPECT_EQ(runs, 11);

    node.SetActive(true);
    closed.Invoke();
    EXPECT_EQ(runs, 22);

    node.Destroy();
    // Destroy is followed by the end of the frame before anything is checked. The event outlives
    // the component, so a count of 0 shows that the component's subscription went with it.
    scene.EndOfFrame();
    closed.Invoke();
    EXPECT_EQ(runs, 22);
    EXPECT_EQ(closed.ListenerCount(), 0u);
}
