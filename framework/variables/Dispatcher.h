#pragma once
// The main thread's mailbox: any thread may hand it an action (or a routine to start)
// and the actions run on the main thread at the start of the next frame, in the order
// they arrived. Persistent variables deliver their change notifications through it,
// and it raises OnBackPressed when the back key went down. One lives for the whole run;
// it is not a thread pool and runs nothing off the main thread.
//
//     Dispatcher dispatcher(scheduler);
//     dispatcher.ListenToBackKey(input.BackKeyPressed());
//     dispatcher.RunOnMain([&] { label.SetText("done"); });      // from any thread
//
// The queue's lock is re-entrant and held while the queued actions run, so an action
// may queue further actions: they run in the same pass, a chain of them up to
// MaxFollowUpRounds deep. What is queued deeper waits for the next frame's pass, so a
// subscriber that sets its own variable is called again once a round, never in an
// endless loop inside one frame; each call still reads the variable's latest value.

#include "engine/core/CallbackList.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace vistrel {

class Dispatcher {
public:
    // Runs its queue from a per-frame routine of this scheduler; create it before the
    // other per-frame routines so the queue runs first in each frame.
    explicit Dispatcher(Scheduler& scheduler);
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    // Thread-safe.
    void RunOnMain(std::function<void()> action);
    // Thread-safe. The routine is started on the main thread when its turn comes and
    // lives as long as the dispatcher (or until it ends).
    void Enqueue(Task<void> routine);

    // Raised after the queue ran, in a frame in which the back key went down (once,
    // however often it was pressed).
    CallbackList<> OnBackPressed;
    void ListenToBackKey(CallbackList<int>& backKeyPressed);

    // The per-frame update: runs the queue, then raises OnBackPressed. Main thread.
    void Update();

    // Rounds of actions queued by the pass's own actions that still run in that pass.
    static constexpr int MaxFollowUpRounds = 16;

private:
    // Runs the actions queued now, not those they queue. Under the lock.
    void RunRound();

    Scheduler& _scheduler;
    std::recursive_mutex _lock;
    std::deque<std::function<void()>> _queue;
    std::vector<ScheduleHandle> _routines;
    Subscription _backKey;
    bool _backKeyDown = false;
    // The last pass left actions for the next one (reported once per run of such passes).
    bool _deferred = false;
    ScheduleHandle _frames;
};

} // namespace vistrel
