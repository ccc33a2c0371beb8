/*
 * Runs routines and tasks for the main thread from two entry lists and a task list. Starting
 * something stores a shared object in its list and hands back a handle with only a weak reference,
 * so the lists keep the work alive and the handle can merely flag it. Update and EndOfFrame each
 * walk their own list once, call what is due, then erase flagged entries. A suspended task waits
 * through an ordinary entry whose call wakes it, which leads back into TaskRoot::Resume.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace vistrel {

namespace {

// Frame times are sums of many float deltas; a microsecond of slack keeps a call due at
// exactly 2.0 s from slipping a frame because 120 steps of 1/60 s add up to 1.9999999.
constexpr double TimeSlack = 1e-6;

bool Reached(double now, double due)
{
    return now + TimeSlack >= due;
}

} // namespace

struct Scheduler::Entry final : detail::Routine {
    enum class Kind {
        EveryFrame,
        SlowTick,
        NextFrame,
        Once,
        Repeat,
        EndOfFrameOnce,
        EveryEndOfFrame
    };

    Kind kind;
    TimeKind timeKind = TimeKind::Scaled;
    // A time on the clock named by timeKind, except for NextFrame, where it holds the frame number
    // at which the call was added.
    double due = 0;
    double interval = 0;
    std::function<void()> call;
    // Also set on one-shot calls when they fire, so a spent entry and a cancelled one leave the
    // list the same way.
    bool cancelled = false;

    Entry(Kind k, std::function<void()> c)
        : kind(k)
        , call(std::move(c))
    {
    }
    // Only flags: the call may be running right now, so it is dropped after the pass.
    void Cancel() override { cancelled = true; }
    bool Finished() const override { return cancelled; }
};

// ============================================================================
// Tasks
// ============================================================================

namespace detail {

TaskRoot::TaskRoot(Scheduler& scheduler, Task<void> task)
    : _scheduler(scheduler)
    , _task(std::move(task))
{
    _completion.root = this;
    auto& promise = _task.RawHandle().promise();
    // Must be set before the first resume: awaited children copy this pointer from their parent,
    // and TaskWaker reads it to find the task it wakes.
    promise.root = this;
    promise.observer = &_completion;
}

// Called while the coroutine is suspending for the last time, so it only records the end. The
// no-op handle returns control to Resume, which can then destroy the frame.
std::coroutine_handle<> TaskRoot::Completion::Finished() noexcept
{
    root->_ended = true;
    return std::noop_coroutine();
}

void TaskRoot::Start()
{
    Resume(_task.RawHandle());
}

void TaskRoot::Resume(std::coroutine_handle<> handle)
{
    if (_cancelled || _finished)
        return;
    // Keep this root alive even if the resumed code drops the last handle to it.
    auto self = shared_from_this();
    // Counts nesting, since a step may wake another coroutine of the same task. Only the outermost
    // Resume may settle, because frames further down the stack are still executing.
    ++_running;
    handle.resume();
    --_running;
    if (_running == 0 && (_ended || _cancelled))
        Settle();
}

void TaskRoot::Cancel()
{
    if (_finished)
        return;
    _cancelled = true;
    // A task cancelled from inside its own step is destroyed once that step returns.
    if (_running == 0)
        Settle();
}

void TaskRoot::Settle()
{
    if (_finished)
        return;
    // Set before anything else runs: the error handler or a destructor in the coroutine may cancel
    // this task again, and that call must return at once.
    _finished = true;
    // An exception held by a cancelled task is dropped without a report.
    if (_ended && !_cancelled) {
        if (auto error = _task.RawHandle().promise().exception)
            _scheduler.ReportError(error);
    }
    _task.Reset();
}

} // namespace detail

void TaskWaker::Wake() const
{
    // The coroutine handle alone cannot tell whether its frame still exists. The weak root can,
    // and a root that has already settled refuses the resume.
    if (auto root = _root.lock())
        root->Resume(_handle);
}

ScheduleHandle Scheduler::Start(Task<void> task)
{
    if (!task.Valid())
        return {};
    auto root = std::make_shared<detail::TaskRoot>(*this, std::move(task));
    // Stored before the first step, as the returned handle does not own the task. A task that ends
    // within that step yields an inactive handle and stays listed until the next Update.
    _tasks.push_back(root);
    ScheduleHandle handle(root);
    root->Start();
    return handle;
}

// ============================================================================
// Routines
// ============================================================================

Scheduler::Scheduler(Clock& clock)
    : _clock(clock)
{
}

Scheduler::~Scheduler()
{
    // Tasks first: destroying their coroutines cancels the entries they wait on.
    auto tasks = std::move(_tasks);
    for (auto& task : tasks)
        task->Cancel();
    tasks.clear();
    _entries.clear();
    _endOfFrame.clear();
}

ScheduleHandle Scheduler::Add(
    std::vector<std::shared_ptr<Entry>>& list, std::shared_ptr<Entry> entry)
{
    ScheduleHandle handle(entry);
    list.push_back(std::move(entry));
    return handle;
}

double Scheduler::Now(TimeKind kind) const
{
    switch (kind) {
    case TimeKind::Real:
        return _clock.FrameRealTime();
    case TimeKind::Machine:
        return _clock.FrameMachineTime();
    case TimeKind::Scaled:
        break;
    }
    return _clock.ScaledTime();
}

ScheduleHandle Scheduler::EveryFrame(std::function<void()> routine)
{
    return Add(_entries, std::make_shared<Entry>(Entry::Kind::EveryFrame, std::move(routine)));
}

// All slow routines share one beat, so the first call can come sooner than a full interval after
// the start.
ScheduleHandle Scheduler::EverySlowTick(std::function<void()> routine)
{
    return Add(_entries, std::make_shared<Entry>(Entry::Kind::SlowTick, std::move(routine)));
}

ScheduleHandle Scheduler::NextFrameCall(std::function<void()> call)
{
    auto entry = std::make_shared<Entry>(Entry::Kind::NextFrame, std::move(call));
    entry->due = static_cast<double>(_clock.FrameNumber());
    return Add(_entries, std::move(entry));
}

ScheduleHandle Scheduler::After(double seconds, std::function<void()> call, TimeKind kind)
{
    auto entry = std::make_shared<Entry>(Entry::Kind::Once, std::move(call));
    entry->timeKind = kind;
    entry->due = Now(kind) + seconds;
    return Add(_entries, std::move(entry));
}

ScheduleHandle Scheduler::Every(double seconds, std::function<void()> call, TimeKind kind)
{
    auto entry = std::make_shared<Entry>(Entry::Kind::Repeat, std::move(call));
    entry->timeKind = kind;
    entry->interval = seconds;
    entry->due = Now(kind) + seconds;
    return Add(_entries, std::move(entry));
}

ScheduleHandle Scheduler::AtEndOfFrame(std::function<void()> call)
{
    return Add(_endOfFrame, std::make_shared<Entry>(Entry::Kind::EndOfFrameOnce, std::move(call)));
}

ScheduleHandle Scheduler::EveryEndOfFrame(std::function<void()> routine)
{
    return Add(
        _endOfFrame, std::make_shared<Entry>(Entry::Kind::EveryEndOfFrame, std::move(routine)));
}

void Scheduler::SetSlowTickInterval(double seconds)
{
    // A valid change also restarts the beat, with the next tick one full new interval from now.
    if (seconds <= 0)
        throw std::invalid_argument("slow tick interval must be positive");
    _slowTickInterval = seconds;
    _nextSlowTick = _clock.ScaledTime() + seconds;
}

void Scheduler::SetErrorHandler(std::function<void(std::exception_ptr)> handler)
{
    _errorHandler = std::move(handler);
}

void Scheduler::ReportError(std::exception_ptr error)
{
    if (_errorHandler) {
        _errorHandler(error);
        return;
    }
    try {
        // Rethrowing is the way to get at the type and message behind an exception_ptr.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "A task failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "A task failed with an unknown exception\n");
    }
}

bool Scheduler::IsDue(const Entry& entry) const
{
    switch (entry.kind) {
    case Entry::Kind::NextFrame:
        // Strictly greater: a call added at any point in frame 10 waits for frame 11, even if
        // frame 10's pass has yet to run.
        return static_cast<double>(_clock.FrameNumber()) > entry.due;
    case Entry::Kind::EndOfFrameOnce:
        return true;
    default:
        return Reached(Now(entry.timeKind), entry.due);
    }
}

void Scheduler::RunPass(std::vector<std::shared_ptr<Entry>>& list, bool slowTick)
{
    // Entries started during the pass are appended and wait for the next pass.
    size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        // Copied, not referenced: a call may start routines, and the push_back can reallocate the
        // list while this entry is running.
        std::shared_ptr<Entry> entry = list[i];
        if (entry->cancelled)
            continue;
        switch (entry->kind) {
        case Entry::Kind::EveryFrame:
        case Entry::Kind::EveryEndOfFrame:
            entry->call();
            break;
        case Entry::Kind::SlowTick:
            if (slowTick)
                entry->call();
            break;
        case Entry::Kind::NextFrame:
        case Entry::Kind::Once:
        case Entry::Kind::EndOfFrameOnce:
            if (IsDue(*entry)) {
                // Marked before the call, so its handle already reads as inactive inside the
                // callback.
                entry->cancelled = true;
                entry->call();
            }
            break;
        case Entry::Kind::Repeat:
            if (Reached(Now(entry->timeKind), entry->due)) {
                // Counts from the current frame, not from the old due time: with interval 1, a
                // call due at 5.0 but run at 5.3 is next due at 6.3.
                entry->due = Now(entry->timeKind) + entry->interval;
                entry->call();
            }
            break;
        }
    }
    std::erase_if(list, [](const std::shared_ptr<Entry>& e) { return e->cancelled; });
}

void Scheduler::Update()
{
    // The slow segment ticks at most once a frame on a fixed beat; ticks missed during
    // a long frame are dropped, not made up.
    bool slowTick = Reached(_clock.ScaledTime(), _nextSlowTick);
    if (slowTick) {
        // With interval 0.5 and a tick due at 1.0, a frame at 1.1 sets the next to 1.5, keeping
        // the beat. A frame at 2.2 finds 2.0 already past, so the beat restarts at 2.7.
        _nextSlowTick += _slowTickInterval;
        if (Reached(_clock.ScaledTime(), _nextSlowTick))
            _nextSlowTick = _clock.ScaledTime() + _slowTickInterval;
    }
    RunPass(_entries, slowTick);
    std::erase_if(_tasks, [](const std::shared_ptr<detail::TaskRoot>& t) { return t->Finished(); });
}

void Scheduler::EndOfFrame()
{
    RunPass(_endOfFrame, false);
}

size_t Scheduler::ActiveCount() const
{
    // Flags are checked because cancelled entries and finished tasks remain listed until the next
    // pass or Update removes them.
    size_t count = 0;
    for (auto& e : _entries)
        count += e->cancelled ? 0 : 1;
    for (auto& e : _endOfFrame)
        count += e->cancelled ? 0 : 1;
    for (auto& t : _tasks)
        count += t->Finished() ? 0 : 1;
    return count;
}

} // namespace vistrel
