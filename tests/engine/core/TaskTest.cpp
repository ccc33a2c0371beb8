/*
 * Tests coroutines run by the scheduler: Start runs a task to its first wait, and later frames
 * resume it until it ends, fails or is cancelled. Results and exceptions travel from an awaited
 * task to the one awaiting it, and WhenAll joins several. The handle owns the whole chain, so
 * cancelling it also ends the children being waited for. The routines are lambdas that capture by
 * reference and are kept in named variables, because a coroutine reads its captures from the
 * lambda object after each resume.
 */
#include "engine/core/Task.h"
#include "engine/core/Scheduler.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace vistrel;
using vistrel::testing::FrameStepper;

namespace {

// Waits the given number of frames and then returns value; with zero frames it finishes without
// waiting. The scheduler is held by reference and must outlive the wait.
Task<int> AfterFrames(Scheduler& scheduler, int frames, int value)
{
    for (int i = 0; i < frames; ++i)
        co_await scheduler.NextFrame();
    co_return value;
}

Task<void> Fails(Scheduler& scheduler)
{
    // Waiting first means that the exception is thrown in a later frame, from a resumed coroutine,
    // and not inside Start.
    co_await scheduler.NextFrame();
    throw std::runtime_error("broken picture");
}

} // namespace

TEST(TaskTest, FirstStepRunsAtStartAndTheRestFrameByFrame)
{
    FrameStepper frames;
    std::vector<int> steps;
    auto routine = [&]() -> Task<void> {
        steps.push_back(1);
        co_await frames.scheduler.NextFrame();
        steps.push_back(2);
        co_await frames.scheduler.NextFrame();
        steps.push_back(3);
    };
    ScheduleHandle handle = frames.scheduler.Start(routine());
    // No frame has been stepped yet, so this first step ran inside Start.
    EXPECT_EQ(steps, std::vector<int>({1}));
    frames.Step();
    EXPECT_EQ(steps, std::vector<int>({1, 2}));
    EXPECT_TRUE(handle.Active());
    frames.Step();
    EXPECT_EQ(steps, std::vector<int>({1, 2, 3}));
    EXPECT_FALSE(handle.Active());
}

TEST(TaskTest, AwaitedTaskGivesItsResult)
{
    FrameStepper frames;
    int result = 0;
    auto routine = [&]() -> Task<void> { result = co_await AfterFrames(frames.scheduler, 2, 42); };
    ScheduleHandle handle = frames.scheduler.Start(routine());
    frames.Step();
    // One of the two awaited frames has passed, so the outer routine is still waiting for the
    // child.
    EXPECT_EQ(result, 0);
    frames.Step();
    EXPECT_EQ(result, 42);
}

TEST(TaskTest, DelayResumesAfterScaledOrRealSeconds)
{
    FrameStepper frames;
    // A negative value means not resumed yet, as the clock starts at zero.
    double resumedAt = -1;
    auto routine = [&]() -> Task<void> {
        co_await frames.scheduler.Delay(0.5);
        resumedAt = frames.clock.RealTimeSinceStart();
    };
    ScheduleHandle handle = frames.scheduler.Start(routine());
    frames.Run(0.4, 0.1);
    EXPECT_LT(resumedAt, 0);
    // The first four steps reach 0.4 seconds; the first step of this run reaches 0.5 and resumes
    // the routine.
    frames.Run(0.2, 0.1);
    EXPECT_NEAR(resumedAt, 0.5, 1e-9);
}

TEST(TaskTest, NextFrameAwaitedBeforeTheFramesUpdateWaitsForTheFollowingFrame)
{
    FrameStepper frames;
    int steps = 0;
    auto routine = [&]() -> Task<void> {
        co_await frames.scheduler.NextFrame();
        ++steps;
    };
    // Started outside any pass, as an HTTP completion or an input handler would.
    ScheduleHandle handle = frames.scheduler.Start(routine());
    frames.Step();
    // A single step is enough: its update counts as the next frame for a task started before it.
    EXPECT_EQ(steps, 1);
}

TEST(TaskTest, ExceptionReachesTheAwaitingTask)
{
    FrameStepper frames;
    std::string caught;
    auto routine = [&]() -> Task<void> {
        try {
            // The child fails one frame later, yet the exception comes out of this co_await and
            // can be caught as in an ordinary call.
            co_await Fails(frames.scheduler);
        } catch (const std::runtime_error& e) {
            caught = e.what();
        }
    };
    ScheduleHandle handle = frames.scheduler.Start(routine());
    frames.Step();
    EXPECT_EQ(caught, "broken picture");
}

TEST(TaskTest, ExceptionLeavingAStartedTaskGoesToTheErrorHandler)
{
    FrameStepper frames;
    std::string reported;
    // No task awaits this one, so the exception arrives as a pointer and has to be rethrown to
    // read its message.
    frames.scheduler.SetErrorHandler([&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            reported = e.what();
        }
    });
    ScheduleHandle handle = frames.scheduler.Start(Fails(frames.scheduler));
    frames.Step();
    EXPECT_EQ(reported, "broken picture");
    EXPECT_FALSE(handle.Active());
}

TEST(TaskTest, DestroyedOwnerNeverResumes)
{
    FrameStepper frames;
    int steps = 0;
    auto routine = [&]() -> Task<void> {
        ++steps;
        // The handle is destroyed while the routine waits here inside a nested task. The active
        // count of zero at the end shows that the child's wait was removed too.
        co_await AfterFrames(frames.scheduler, 1, 0);
        ++steps;
        co_await frames.scheduler.Delay(1.0);
        ++steps;
    };
    {
        ScheduleHandle handle = frames.scheduler.Start(routine());
    }
    frames.Run(2.0);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(frames.scheduler.ActiveCount(), 0u);
}

TEST(TaskTest, TaskCancellingItselfStopsAfterTheCurrentStep)
{
    FrameStepper frames;
    int steps = 0;
    ScheduleHandle handle;
    auto routine = [&]() -> Task<void> {
        // Needed before Cancel: the first step runs inside Start, when the handle has not been
        // assigned yet.
        co_await frames.scheduler.NextFrame();
        ++steps;
        // Called from within the running coroutine, so its frame must stay valid until the next
        // wait, from which it does not return.
        handle.Cancel();
        co_await frames.scheduler.NextFrame();
        ++steps;
    };
    handle = frames.scheduler.Start(routine());
    frames.Run(0.5);
    EXPECT_EQ(steps, 1);
}

TEST(TaskTest, WhenAllRunsTasksTogetherAndKeepsListOrder)
{
    FrameStepper frames;
    std::vector<int> results;
    int64_t finishedFrame = 0;
    auto routine = [&]() -> Task<void> {
        std::vector<Task<int>> tasks;
        // The children finish in the opposite order to the list, after 3, 1 and 0 frames, but the
        // results must come back as 30, 10, 0.
        tasks.push_back(AfterFrames(frames.scheduler, 3, 30));
        tasks.push_back(AfterFrames(frames.scheduler, 1, 10));
        tasks.push_back(AfterFrames(frames.scheduler, 0, 0));
        results = co_await WhenAll(std::move(tasks));
        finishedFrame = frames.clock.FrameNumber();
    };
    // Taken before Start, so the check does not depend on the number at which the frame count
    // begins.
    int64_t startFrame = frames.clock.FrameNumber();
    ScheduleHandle handle = frames.scheduler.Start(routine());
    frames.Run(0.5);
    EXPECT_EQ(results, std::vector<int>({30, 10, 0}));
    // In parallel: the longest child decides, not the sum.
    EXPECT_EQ(finishedFrame - startFrame, 3);
}

TEST(TaskTest, WhenAllOfDifferentTypesGivesATuple)
{
    FrameStepper frames;
    int number = 0;
    bool done = false;
    auto text = [&]() -> Task<std::string> {
        co_await frames.scheduler.Delay(0.2);
        co_return "ready";
    };
    auto wait = [&]() -> Task<void> { co_await frames.scheduler.Delay(0.1); };
    auto routine = [&]() -> Task<void> {
        // A task without a result still takes a place in the tuple, so three tasks need three
        // names here.
        auto [n, t, nothing]
            = co_await WhenAll(AfterFrames(frames.scheduler, 2, 7), text(), wait());
        number = n;
        done = t == "ready";
        (void)nothing;
    };
    ScheduleHandle handle = frames.scheduler.Start(routine());
    frames.Run(0.5);
    EXPECT_EQ(number, 7);
    EXPECT_TRUE(done);
}

TEST(TaskTest, WhenAllRethrowsAfterEveryTaskEnded)
{
    FrameStepper frames;
    bool otherFinished = false;
    std::string caught;
    auto slow = [&]() -> Task<void> {
        // Ends well after the other child has failed in the first frame. WhenAll must hold the
        // exception back until then, so that no child is left running.
        co_await frames.scheduler.Delay(0.3);
        otherFinished = true;
    };
    auto routine = [&]() -> Task<void> {
        std::vector<Task<void>> tasks;
        tasks.push_back(Fails(frames.scheduler));
        tasks.push_back(slow());
        try {
            co_await WhenAll(std::move(tasks));
        } catch (const std::exception& e) {
            caught = e.what();
        }
    };
    ScheduleHandle handle = frames.scheduler.Start(routine());
    frames.Run(0.5);
    EXPECT_TRUE(otherFinished);
    EXPECT_EQ(caught, "broken picture");
}

TEST(TaskTest, CancellingWhenAllStopsEveryChild)
{
    FrameStepper frames;
    int resumed = 0;
    auto child = [&]() -> Task<void> {
        co_await frames.scheduler.Delay(0.2);
        ++resumed;
    };
    auto routine = [&]() -> Task<void> {
        std::vector<Task<void>> tasks;
        tasks.push_back(child());
        tasks.push_back(child());
        co_await WhenAll(std::move(tasks));
        ++resumed;
    };
    ScheduleHandle handle = frames.scheduler.Start(routine());
    // One frame is far less than the 0.2 seconds the children wait for, so both are still
    // suspended when the handle is cancelled.
    frames.Step();
    handle.Cancel();
    frames.Run(1.0);
    // Counts the children and the parent, so zero means that none of the three went on.
    EXPECT_EQ(resumed, 0);
    EXPECT_EQ(frames.scheduler.ActiveCount(), 0u);
}

TEST(TaskTest, SchedulerDestroyedWithTasksWaiting)
{
    int resumed = 0;
    ManualClock clock;
    // Declared outside the block so that it outlives the scheduler, whose destruction must leave
    // it inactive.
    ScheduleHandle handle;
    {
        Scheduler scheduler(clock);
        auto routine = [&]() -> Task<void> {
            co_await scheduler.Delay(1.0);
            ++resumed;
        };
        handle = scheduler.Start(routine());
    }
    EXPECT_FALSE(handle.Active());
    // Cancelling after the scheduler has gone must have no effect.
    handle.Cancel();
    EXPECT_EQ(resumed, 0);
}
