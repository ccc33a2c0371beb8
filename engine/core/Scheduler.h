#pragma once
// The main thread's scheduler: per-frame routines, the slow-update segment (a tick
// every 1/7 s unless configured otherwise), delayed and repeating calls in scaled or
// real time, end-of-frame calls, and started tasks. Every start returns a
// ScheduleHandle that cancels it when destroyed. It is not a thread pool: everything
// runs on the thread that calls Update and EndOfFrame.
//
//     ScheduleHandle tick = scheduler.EverySlowTick([this] { _passed += interval; });
//     ScheduleHandle later = scheduler.After(2.0, [this] { Close(); });
//     ScheduleHandle load = scheduler.Start(LoadLevel());
//
// The frame loop calls Update once per frame (after Clock::BeginFrame) and EndOfFrame
// once after the tweens. Routines may start and cancel routines while they run; one
// started during a pass first runs in the next pass. Within a pass, routines run in the
// order they were started. Tests drive it with a ManualClock, frame by frame.

#include "engine/core/Clock.h"
#include "engine/core/Task.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace vistrel {

// What a wait is measured on (see Clock): game time, which stands with the game; real
// time; or the machine's time, for waits about the world outside the program (network
// time-outs), which a stepped run does not step. Tweens take Machine as Real.
enum class TimeKind { Scaled, Real, Machine };

class Scheduler;

namespace detail {

class Routine {
public:
    virtual ~Routine() = default;
    virtual void Cancel() = 0;
    virtual bool Finished() const = 0;
};

} // namespace detail

// Owns one scheduled routine or started task: destroying or cancelling it stops the
// routine for good. Move-only.
class [[nodiscard]] ScheduleHandle {
public:
    ScheduleHandle() = default;
    explicit ScheduleHandle(std::weak_ptr<detail::Routine> routine)
        : _routine(std::move(routine))
    {
    }
    ScheduleHandle(ScheduleHandle&& other) noexcept = default;
    ScheduleHandle& operator=(ScheduleHandle&& other) noexcept
    {
        if (this != &other) {
            Cancel();
            _routine = std::move(other._routine);
        }
        return *this;
    }
    ScheduleHandle(const ScheduleHandle&) = delete;
    ScheduleHandle& operator=(const ScheduleHandle&) = delete;
    ~ScheduleHandle() { Cancel(); }

    void Cancel()
    {
        if (auto routine = _routine.lock())
            routine->Cancel();
        _routine.reset();
    }
    // Lets the routine run on with nobody owning it (until it ends by itself).
    void Detach() { _routine.reset(); }
    // True while the routine is scheduled or the task has not finished.
    bool Active() const
    {
        auto routine = _routine.lock();
        return routine && !routine->Finished();
    }

private:
    std::weak_ptr<detail::Routine> _routine;
};

namespace detail {

// A started task: owns the coroutine at the top of the chain.
class TaskRoot final : public Routine, public std::enable_shared_from_this<TaskRoot> {
public:
    TaskRoot(Scheduler& scheduler, Task<void> task);
    void Cancel() override;
    bool Finished() const override { return _finished; }
    // Resumes one coroutine of this task's chain, then finishes the task if it ended or
    // was cancelled meanwhile.
    void Resume(std::coroutine_handle<> handle);
    void Start();

private:
    struct Completion final : TaskObserver {
        TaskRoot* root = nullptr;
        std::coroutine_handle<> Finished() noexcept override;
    };
    void Settle();

    Scheduler& _scheduler;
    Task<void> _task;
    Completion _completion;
    int _running = 0;
    bool _cancelled = false;
    bool _ended = false;
    bool _finished = false;
};

} // namespace detail

// Resumes a suspended task from the frame loop (the scheduler or a polled service).
// Does nothing once the task is gone.
class TaskWaker {
public:
    TaskWaker() = default;
    template <typename Promise>
    explicit TaskWaker(std::coroutine_handle<Promise> handle)
        : _handle(handle)
    {
        if (auto* root = handle.promise().root)
            _root = root->weak_from_this();
    }
    void Wake() const;

private:
    std::weak_ptr<detail::TaskRoot> _root;
    std::coroutine_handle<> _handle;
};

class Scheduler {
public:
    explicit Scheduler(Clock& clock);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    Clock& GetClock() { return _clock; }

    ScheduleHandle EveryFrame(std::function<void()> routine);
    ScheduleHandle EverySlowTick(std::function<void()> routine);
    ScheduleHandle After(
        double seconds, std::function<void()> call, TimeKind kind = TimeKind::Scaled);
    // Calls every `seconds`, measured from the frame of the previous call.
    ScheduleHandle Every(
        double seconds, std::function<void()> call, TimeKind kind = TimeKind::Scaled);
    // Once, at the end of this frame (or of the next one when called during EndOfFrame).
    ScheduleHandle AtEndOfFrame(std::function<void()> call);
    ScheduleHandle EveryEndOfFrame(std::function<void()> routine);

    // Starts the task: its first step runs now, the rest as it awaits.
    ScheduleHandle Start(Task<void> task);

    double SlowTickInterval() const { return _slowTickInterval; }
    void SetSlowTickInterval(double seconds);

    // Called with every exception that leaves a started task. The default prints it.
    void SetErrorHandler(std::function<void(std::exception_ptr)> handler);

    // --- Awaitables (inside a Task) ---
    struct Wait {
        Scheduler& scheduler;
        bool nextFrame;
        double seconds;
        TimeKind kind;
        ScheduleHandle pending;

        bool await_ready() const noexcept { return false; }
        template <typename Promise> void await_suspend(std::coroutine_handle<Promise> handle)
        {
            TaskWaker waker(handle);
            auto wake = [waker] { waker.Wake(); };
            pending = nextFrame ? scheduler.NextFrameCall(std::move(wake))
                                : scheduler.After(seconds, std::move(wake), kind);
        }
        void await_resume() noexcept { }
    };
    // Resumes in the next frame's Update.
    Wait NextFrame() { return Wait{*this, true, 0, TimeKind::Scaled, {}}; }
    // Resumes in the first Update at least `seconds` later (never in the current pass).
    Wait Delay(double seconds, TimeKind kind = TimeKind::Scaled)
    {
        return Wait{*this, false, seconds, kind, {}};
    }

    // --- Driving ---
    void Update();
    void EndOfFrame();

    // Live routines and tasks, for tests and debug displays.
    size_t ActiveCount() const;

private:
    friend class detail::TaskRoot;
    struct Entry;
    ScheduleHandle Add(std::vector<std::shared_ptr<Entry>>& list, std::shared_ptr<Entry> entry);
    ScheduleHandle NextFrameCall(std::function<void()> call);
    double Now(TimeKind kind) const;
    bool IsDue(const Entry& entry) const;
    void RunPass(std::vector<std::shared_ptr<Entry>>& list, bool slowTick);
    void ReportError(std::exception_ptr error);

    Clock& _clock;
    std::vector<std::shared_ptr<Entry>> _entries;
    std::vector<std::shared_ptr<Entry>> _endOfFrame;
    std::vector<std::shared_ptr<detail::TaskRoot>> _tasks;
    double _slowTickInterval = 1.0 / 7.0;
    double _nextSlowTick = 1.0 / 7.0;
    std::function<void(std::exception_ptr)> _errorHandler;
};

} // namespace vistrel
