/*
 * Feeds hand-built SDL window and app events to an AppLifecycle and compares what it raises with
 * an expected list. Both subscriptions append to one log, so a comparison checks the order of
 * pause, resume and quit as well as their number. State carries over between the steps of a test,
 * since clearing the log leaves the lifecycle as it was.
 */
#include "engine/platform/AppLifecycle.h"

#include "SdlEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vistrel;
using namespace vistrel::testing;
using Log = std::vector<std::string>;

namespace {

struct LifecycleFixture : ::testing::Test {
    AppLifecycle lifecycle;
    Log log;
    // Declared after lifecycle and log because members are built in that order: Subscribe needs a
    // finished lifecycle, and the callbacks write to log.
    Subscription pause = lifecycle.PauseChanged().Subscribe(
        [this](bool paused) { log.push_back(paused ? "pause" : "resume"); });
    Subscription quit = lifecycle.Quit().Subscribe([this] { log.push_back("quit"); });

    void Feed(std::initializer_list<SDL_Event> events)
    {
        for (const SDL_Event& event : events)
            lifecycle.Handle(event);
    }
};

} // namespace

using AppLifecycleTest = LifecycleFixture;

TEST_F(AppLifecycleTest, EachChangeIsRaisedOnceAndInOrder)
{
    // The leading SHOWN must add no "resume", since nothing has paused yet; MINIMIZED and HIDDEN
    // together may give only one "pause".
    Feed({Window(SDL_WINDOWEVENT_SHOWN), Window(SDL_WINDOWEVENT_FOCUS_LOST),
        Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_HIDDEN),
        Window(SDL_WINDOWEVENT_RESTORED), Window(SDL_WINDOWEVENT_SHOWN),
        Window(SDL_WINDOWEVENT_FOCUS_GAINED)});
    EXPECT_EQ(log, Log({"pause", "resume"}));
    EXPECT_FALSE(lifecycle.Paused());

    // A phone going to the background and back says so several times over.
    log.clear();
    Feed({Plain(SDL_APP_WILLENTERBACKGROUND), Window(SDL_WINDOWEVENT_MINIMIZED),
        Plain(SDL_APP_DIDENTERBACKGROUND)});
    EXPECT_TRUE(lifecycle.Paused());
    Feed({Plain(SDL_APP_WILLENTERFOREGROUND), Plain(SDL_APP_DIDENTERFOREGROUND),
        Window(SDL_WINDOWEVENT_RESTORED), Window(SDL_WINDOWEVENT_MAXIMIZED)});
    EXPECT_EQ(log, Log({"pause", "resume"}));

    // Quit comes once, and nothing after it: closing the window also hides it.
    log.clear();
    Feed({Plain(SDL_QUIT), Window(SDL_WINDOWEVENT_HIDDEN), Plain(SDL_APP_TERMINATING),
        Plain(SDL_QUIT)});
    EXPECT_EQ(log, Log({"quit"}));
    EXPECT_TRUE(lifecycle.QuitRequested());
}

TEST_F(AppLifecycleTest, FocusAloneNeverPauses)
{
    Feed({Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_LEAVE),
        Window(SDL_WINDOWEVENT_FOCUS_GAINED), Window(SDL_WINDOWEVENT_SIZE_CHANGED)});
    // An empty log also rules out a pause and resume pair, which checking Paused() at the end
    // would miss.
    EXPECT_TRUE(log.empty());
}
