#include "framework/variables/Dispatcher.h"
#include "framework/variables/IntVariable.h"

#include "StorageTestSupport.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

using namespace vistrel;

namespace {

class DispatcherTest : public ::testing::Test {
protected:
    vistrel::testing::FrameStepper frames;
    Dispatcher dispatcher{frames.scheduler};
    std::vector<std::string> order;
};

} // namespace

TEST_F(DispatcherTest, ActionsRunNextFrameInArrivalOrderAndTheirOwnActionsInTheSamePass)
{
    dispatcher.RunOnMain([&] {
        order.push_back("a");
        dispatcher.RunOnMain([&] {
            order.push_back("c");
            dispatcher.RunOnMain([&] { order.push_back("e"); });
        });
    });
    dispatcher.RunOnMain([&] {
        order.push_back("b");
        dispatcher.RunOnMain([&] { order.push_back("d"); });
    });
    EXPECT_TRUE(order.empty());
    frames.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
}

TEST_F(DispatcherTest, ManyThreadsMayQueueAtOnce)
{
    int ran = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i)
                dispatcher.RunOnMain([&] { ++ran; });
        });
    // The main thread runs the queue while the others still add to it.
    for (int step = 0; step < 1'000'000 && ran < 4000; ++step) {
        frames.Step();
        std::this_thread::yield();
    }
    for (auto& thread : threads)
        thread.join();
    frames.Step();
    EXPECT_EQ(ran, 4000);
}

TEST_F(DispatcherTest, AFailingActionIsLoggedAndTheRestStillRun)
{
    vistrel::testing::LogCatcher log;
    dispatcher.RunOnMain([] { throw std::runtime_error("boom"); });
    dispatcher.RunOnMain([&] { order.push_back("after"); });
    frames.Step();
    EXPECT_EQ(order, std::vector<std::string>{"after"});
    EXPECT_TRUE(log.Has("boom"));
}

TEST_F(DispatcherTest, TheBackKeyIsRaisedOncePerFrameAfterTheQueue)
{
    CallbackList<int> backKey;
    dispatcher.ListenToBackKey(backKey);
    auto subscription = dispatcher.OnBackPressed.Subscribe([&] { order.push_back("back"); });

    dispatcher.RunOnMain([&] { order.push_back("queued"); });
    backKey.Invoke(27);
    backKey.Invoke(27);
    frames.Step();
    frames.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"queued", "back"}));
}

TEST_F(DispatcherTest, AnEnqueuedRoutineStartsOnTheMainThreadAndRunsToItsEnd)
{
    auto routine = [](Scheduler& scheduler, std::vector<std::string>& order) -> Task<void> {
        order.push_back("started");
        co_await scheduler.Delay(1.0);
        order.push_back("ended");
    };
    std::thread([&] { dispatcher.Enqueue(routine(frames.scheduler, order)); }).join();
    EXPECT_TRUE(order.empty());
    frames.Step();
    EXPECT_EQ(order, std::vector<std::string>{"started"});
    frames.Run(1.1);
    EXPECT_EQ(order, (std::vector<std::string>{"started", "ended"}));
}

// A subscriber that sets its own variable queues a notification from inside one. Each
// case bounds the subscriber's own sets, so code that loops within a pass ends (and
// fails the per-frame bound) instead of hanging the test.
TEST_F(DispatcherTest, ASubscriberThatSetsItsOwnVariableIsCalledBoundedTimesPerFrame)
{
    struct Case {
        std::string title;
        // The subscriber raises the value by one until it reaches this.
        int stopAt;
        int frames;
    };
    constexpr int PerFrame = Dispatcher::MaxFollowUpRounds + 1;
    const Case cases[] = {
        {"settles within one frame", 5, 1},
        {"settles over several frames", 3 * PerFrame + 4, 4},
        {"would never settle inside one frame", 100'000, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        vistrel::testing::LogCatcher log;
        IntVariable counter(dispatcher, "Counter", 0);
        std::vector<int> seen;
        auto subscription = counter.Subscribe([&] {
            seen.push_back(counter.Value());
            if (counter.Value() < c.stopAt)
                counter.SetValue(counter.Value() + 1);
        });
        counter.SetValue(1);
        for (int frame = 1; frame <= c.frames; ++frame) {
            frames.Step();
            ASSERT_LE(seen.size(), size_t(frame * PerFrame)) << "frame " << frame;
        }
        const int delivered = std::min(c.stopAt, c.frames * PerFrame);
        ASSERT_EQ(seen.size(), size_t(delivered));
        // Every call saw the latest value; once settled, the last call saw the final one
        // (otherwise the next value waits for the next frame).
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_EQ(seen[i], int(i) + 1);
        EXPECT_EQ(counter.Value(), std::min(c.stopAt, delivered + 1));
        frames.Step();
        EXPECT_EQ(seen.size(), size_t(std::min(c.stopAt, (c.frames + 1) * PerFrame)));
        // Left for the next frame is worth one warning, not one a frame.
        const auto warnings = std::ranges::count_if(log.lines, [](const std::string& line) {
            return line.find("keep queueing") != std::string::npos;
        });
        EXPECT_EQ(warnings, c.stopAt > PerFrame ? 1 : 0);
        // Drains what is left before the variable goes.
        subscription.Unsubscribe();
        frames.Step();
    }
}

TEST_F(DispatcherTest, AChainOfActionsQueuingEachOtherRunsInOnePassUpToItsDepth)
{
    int depth = 0;
    std::function<void()> next = [&] {
        ++depth;
        if (depth < 1000)
            dispatcher.RunOnMain(next);
    };
    dispatcher.RunOnMain(next);
    frames.Step();
    EXPECT_EQ(depth, Dispatcher::MaxFollowUpRounds + 1);
    frames.Step();
    EXPECT_EQ(depth, 2 * (Dispatcher::MaxFollowUpRounds + 1));
    // Drain: the chain must not outlive `next`.
    for (int frame = 0; frame < 100 && depth < 1000; ++frame)
        frames.Step();
    EXPECT_EQ(depth, 1000);
}
