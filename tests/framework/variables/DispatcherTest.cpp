#include "framework/variables/Dispatcher.h"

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
