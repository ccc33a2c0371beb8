#pragma once
// Lets any thread ask for a log line: the action is queued under a lock and run on the
// main thread during the next frame, in arrival order. There is one for the whole run.

#include "engine/core/Scheduler.h"

#include <functional>
#include <mutex>
#include <vector>

namespace vistrel {

class LoggersDispatcher {
public:
    static LoggersDispatcher& Instance();
    // Drives the queue from this scheduler's frames (once; later calls do nothing).
    static void EnsureInstanceExists(Scheduler& scheduler);

    // Thread-safe.
    void RunOnMain(std::function<void()> action);
    // Runs what is queued; the frame routine calls this. Main thread.
    void RunQueued();
    // Stops driving the queue from the scheduler it was given.
    void Detach();

private:
    LoggersDispatcher() = default;

    std::mutex _lock;
    std::vector<std::function<void()>> _queue;
    ScheduleHandle _frames;
};

} // namespace vistrel
