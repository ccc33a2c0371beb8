// Jobs on the worker threads, their results back on the main thread through a mailbox
// the test drains, and what happens to jobs whose task or pool goes away.

#include "engine/core/WorkerPool.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace vistrel;
using vistrel::testing::FrameStepper;

namespace {

// The main thread's mailbox as the game's dispatcher is: filled from any thread, run
// where and when the test drains it.
class Mailbox {
public:
    WorkerPool::PostToMain Hook()
    {
        return [this](std::function<void()> action) {
            std::lock_guard guard(_mutex);
            _actions.push_back(std::move(action));
        };
    }
    size_t Drain()
    {
        std::vector<std::function<void()>> actions;
        {
            std::lock_guard guard(_mutex);
            actions.swap(_actions);
        }
        for (auto& action : actions)
            action();
        return actions.size();
    }
    size_t Size()
    {
        std::lock_guard guard(_mutex);
        return _actions.size();
    }

private:
    std::mutex _mutex;
    std::vector<std::function<void()>> _actions;
};

// Keeps the pool's threads busy until opened.
class Gate {
public:
    std::function<int()> Job()
    {
        // Owns what it touches, so it may outlive the gate.
        return [started = _started, future = _opened.get_future().share()] {
            *started = true;
            future.wait();
            return 0;
        };
    }
    void Open() { _opened.set_value(); }
    // A worker is inside the job, held until Open.
    bool Started() const { return *_started; }

private:
    std::promise<void> _opened;
    std::shared_ptr<std::atomic<bool>> _started = std::make_shared<std::atomic<bool>>(false);
};

} // namespace

TEST(WorkerPoolTest, AResultResumesItsTaskOnlyWhenTheMailboxIsDrained)
{
    FrameStepper frames;
    Mailbox mailbox;
    WorkerPool pool(2, mailbox.Hook());
    std::optional<std::thread::id> ranOn;
    std::optional<std::thread::id> resumedOn;
    std::optional<int> result;
    auto routine = [&]() -> Task<void> {
        auto job = [&ranOn] {
            ranOn = std::this_thread::get_id();
            return 42;
        };
        auto running = pool.Run(job);
        result = co_await running;
        resumedOn = std::this_thread::get_id();
    };
    ScheduleHandle running = frames.scheduler.Start(routine());

    pool.WaitForIdle();
    frames.Step();
    ASSERT_TRUE(ranOn);
    EXPECT_NE(*ranOn, std::this_thread::get_id());
    EXPECT_FALSE(result) << "frames alone do not hand a result over";
    EXPECT_EQ(mailbox.Drain(), 1u);
    EXPECT_EQ(result, 42);
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
    EXPECT_FALSE(running.Active());
}

TEST(WorkerPoolTest, WhatAJobThrowsIsRethrownInItsTask)
{
    FrameStepper frames;
    Mailbox mailbox;
    WorkerPool pool(1, mailbox.Hook());
    std::string caught;
    auto routine = [&]() -> Task<void> {
        try {
            auto job = []() -> int { throw std::runtime_error("damaged picture"); };
            auto running = pool.Run(job);
            co_await running;
        } catch (const std::exception& error) {
            caught = error.what();
        }
    };
    ScheduleHandle running = frames.scheduler.Start(routine());
    pool.WaitForIdle();
    mailbox.Drain();
    EXPECT_EQ(caught, "damaged picture");
}

// A task that is gone is never resumed: a job still queued is skipped, one already
// running finishes and its result is dropped.
TEST(WorkerPoolTest, ACancelledTaskIsNeverResumedAndItsQueuedJobNeverRuns)
{
    FrameStepper frames;
    Mailbox mailbox;
    WorkerPool pool(1, mailbox.Hook());
    Gate gate;
    std::atomic<int> queuedRan{0};
    int resumed = 0;
    auto holding = [&]() -> Task<void> {
        auto running = pool.Run(gate.Job());
        co_await running;
        ++resumed;
    };
    auto queued = [&]() -> Task<void> {
        auto job = [&queuedRan] { return ++queuedRan; };
        auto running = pool.Run(job);
        co_await running;
        ++resumed;
    };
    ScheduleHandle running = frames.scheduler.Start(holding());
    ScheduleHandle waiting = frames.scheduler.Start(queued());
    EXPECT_EQ(pool.Pending(), 2u);

    running.Cancel();
    waiting.Cancel();
    gate.Open();
    pool.WaitForIdle();
    for (int frame = 0; frame < 3; ++frame) {
        frames.Step();
        mailbox.Drain();
    }
    EXPECT_EQ(queuedRan, 0);
    EXPECT_EQ(resumed, 0);
}

TEST(WorkerPoolTest, DestroyingThePoolDropsQueuedJobsAndWaitsForTheRunningOne)
{
    FrameStepper frames;
    Mailbox mailbox;
    Gate gate;
    std::atomic<int> ran{0};
    std::vector<ScheduleHandle> tasks;
    auto pool = std::make_unique<WorkerPool>(1, mailbox.Hook());
    auto job = [&](std::function<int()> work) -> Task<void> {
        auto running = pool->Run(std::move(work));
        co_await running;
    };
    tasks.push_back(frames.scheduler.Start(job(gate.Job())));
    for (int index = 0; index < 3; ++index)
        tasks.push_back(frames.scheduler.Start(job([&ran] { return ++ran; })));
    ASSERT_EQ(pool->Pending(), 4u);
    // Only a job already running holds the pool's end back until the gate opens.
    while (!gate.Started())
        std::this_thread::yield();

    // The running job is let go only once the pool, going away, has dropped the queue.
    WorkerPool* going = pool.get();
    std::thread opener([&] {
        while (going->Pending() > 1)
            std::this_thread::yield();
        gate.Open();
    });
    pool.reset();
    opener.join();
    EXPECT_EQ(ran, 0);
    EXPECT_LE(mailbox.Size(), 1u) << "at most the running job's result, and nothing after it";
    mailbox.Drain();
}
