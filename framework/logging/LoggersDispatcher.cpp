/*
 * Collects actions from any thread in one locked queue and runs them from the scheduler's frame
 * callback.
 */
#include "framework/logging/LoggersDispatcher.h"

namespace vistrel {

LoggersDispatcher& LoggersDispatcher::Instance()
{
    static LoggersDispatcher instance;
    return instance;
}

void LoggersDispatcher::EnsureInstanceExists(Scheduler& scheduler)
{
    auto& instance = Instance();
    // A second routine is not started while one is active; after Detach a new scheduler can take
    // over.
    if (!instance._frames.Active())
        instance._frames = scheduler.EveryFrame([&instance] { instance.RunQueued(); });
}

void LoggersDispatcher::Detach()
{
    _frames = {};
}

void LoggersDispatcher::RunOnMain(std::function<void()> action)
{
    std::lock_guard guard(_lock);
    _queue.push_back(std::move(action));
}

void LoggersDispatcher::RunQueued()
{
    std::vector<std::function<void()>> due;
    {
        std::lock_guard guard(_lock);
        // Swapped out so that actions run without the lock: one that calls RunOnMain does not
        // deadlock, and its new action waits for the next run.
        due.swap(_queue);
    }
    for (auto& action : due)
        action();
}

} // namespace vistrel
