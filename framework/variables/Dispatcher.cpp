#include "framework/variables/Dispatcher.h"

#include "framework/logging/ChannelLogger.h"

#include <exception>
#include <memory>
#include <string>

namespace vistrel {

Dispatcher::Dispatcher(Scheduler& scheduler)
    : _scheduler(scheduler)
    , _frames(scheduler.EveryFrame([this] { Update(); }))
{
}

void Dispatcher::RunOnMain(std::function<void()> action)
{
    std::lock_guard guard(_lock);
    _queue.push_back(std::move(action));
}

void Dispatcher::Enqueue(Task<void> routine)
{
    // std::function needs a copyable callable; the task itself is move-only.
    auto task = std::make_shared<Task<void>>(std::move(routine));
    RunOnMain([this, task] { _routines.push_back(_scheduler.Start(std::move(*task))); });
}

void Dispatcher::ListenToBackKey(CallbackList<int>& backKeyPressed)
{
    _backKey = backKeyPressed.Subscribe([this](int) { _backKeyDown = true; });
}

void Dispatcher::RunRound()
{
    // Only the actions already queued: what they queue joins the back of the queue and
    // belongs to the next round.
    for (size_t count = _queue.size(); count > 0 && !_queue.empty(); --count) {
        std::function<void()> action = std::move(_queue.front());
        _queue.pop_front();
        // One failing action must not keep the others (or the next frames') waiting.
        try {
            action();
        } catch (const std::exception& e) {
            SystemsLogger::Exception(e, "a queued main-thread action failed");
        }
    }
}

void Dispatcher::Update()
{
    {
        std::lock_guard guard(_lock);
        for (int round = 0; round <= MaxFollowUpRounds && !_queue.empty(); ++round)
            RunRound();
        const bool deferred = !_queue.empty();
        if (deferred && !_deferred)
            SystemsLogger::Warn(std::to_string(_queue.size())
                + " main-thread actions keep queueing more of themselves; the rest wait for "
                  "the next frame");
        _deferred = deferred;
        std::erase_if(_routines, [](const ScheduleHandle& routine) { return !routine.Active(); });
    }
    if (_backKeyDown) {
        _backKeyDown = false;
        OnBackPressed.Invoke();
    }
}

} // namespace vistrel
