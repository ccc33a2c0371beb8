/*
 * Drives an app's life by hand, through activation, frames, pause, resume and quit, and checks the
 * exact order in which LifecycleEvents passes it on to subscribers.
 */
#include "framework/variables/LifecycleEvents.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

using namespace vistrel;

TEST(LifecycleEventsTest, TheAppsLifeBecomesPlainEvents)
{
    vistrel::testing::FrameStepper frames;
    AppLifecycle app;
    LifecycleEvents events(app, frames.scheduler);
    std::vector<std::string> heard;
    auto a = events.onCreated.Subscribe([&] { heard.push_back("created"); });
    auto b = events.onFirstFrame.Subscribe([&] { heard.push_back("first frame"); });
    auto c = events.onPause.Subscribe(
        [&](bool paused) { heard.push_back(paused ? "paused" : "resumed"); });
    auto d = events.onPauseOnly.Subscribe([&] { heard.push_back("pause only"); });
    auto e = events.onQuit.Subscribe([&] { heard.push_back("quit"); });

    events.Activate();
    EXPECT_EQ(heard, std::vector<std::string>{"created"});
    frames.Step();
    // The second frame must add nothing, as the first-frame event comes once.
    frames.Step();
    // Activating again must not raise "created" a second time.
    events.Activate();
    app.SetPaused(true);
    app.SetPaused(false);
    app.RequestQuit();
    // Pausing raises onPause before onPauseOnly; resuming raises onPause alone.
    EXPECT_EQ(heard,
        (std::vector<std::string>{
            "created", "first frame", "paused", "pause only", "resumed", "quit"}));
}
