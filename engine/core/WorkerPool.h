#pragma once
// A few threads for slow, self-contained work (reading files, decoding PNG and Base64)
// so the frame does not wait for it. A job sees only what it was given; its result goes
// back to the main thread through the "post to main" hook (the main thread's mailbox),
// and the awaiting task resumes when the mailbox is drained there. Not a scheduler and
// not a place for game state: nothing here touches the main thread's objects.
//
//     WorkerPool workers(3, [&](std::function<void()> action) { mailbox.Post(action); });
//     auto decoding = workers.Run([bytes] { return Png::Decode(bytes); });
//     Result<RgbaImage> image = co_await decoding;
//
// Keep the awaitable in a variable and await it in a statement of its own: GCC 12
// destroys the temporaries of a full-expression that suspends twice.
//
// A task destroyed while its job is queued or running is never resumed: a queued job is
// skipped, a running one finishes and its result is dropped. The destructor drops the
// queued jobs and waits for the running ones; nothing is posted after it returned, so
// the hook's target must outlive the pool and posted actions never refer to it.

#include "engine/core/Scheduler.h"

#include <atomic>
#include <condition_variable>
#include <coroutine>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace vistrel {

class WorkerPool {
public:
    // Thread-safe: called from the workers with the action that resumes a task.
    using PostToMain = std::function<void(std::function<void()>)>;

    // A reasonable count for decoding a level's pictures side by side on this device.
    static int DefaultThreadCount();

    WorkerPool(int threads, PostToMain postToMain);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Awaitable in a task: runs `job` on a worker and gives its result (or rethrows what
    // it threw) on the main thread.
    template <typename Job> auto Run(Job job);

    // Blocks until no job is queued or running. For tests and benchmarks, which then
    // drain the mailbox; the game never blocks on the pool.
    void WaitForIdle();
    // Jobs queued or running.
    size_t Pending() const;

private:
    template <typename T> struct Shared {
        std::optional<T> result;
        std::exception_ptr error;
        // Set on the main thread when the awaiting task is gone.
        std::atomic<bool> abandoned{false};
        // Main thread only.
        TaskWaker waker;
    };

    template <typename Job> class Awaiter {
    public:
        using Value = std::invoke_result_t<Job&>;
        Awaiter(WorkerPool& pool, Job job)
            : _pool(pool)
            , _job(std::move(job))
            , _shared(std::make_shared<Shared<Value>>())
        {
        }
        Awaiter(Awaiter&&) = delete;
        ~Awaiter() { _shared->abandoned = true; }

        bool await_ready() const noexcept { return false; }
        template <typename Promise> void await_suspend(std::coroutine_handle<Promise> handle)
        {
            _shared->waker = TaskWaker(handle);
            _pool.Submit(
                [shared = _shared, job = std::move(_job)]() mutable {
                    if (shared->abandoned)
                        return false;
                    try {
                        shared->result.emplace(job());
                    } catch (...) {
                        shared->error = std::current_exception();
                    }
                    return true;
                },
                [shared = _shared] { shared->waker.Wake(); });
        }
        Value await_resume()
        {
            if (_shared->error)
                std::rethrow_exception(_shared->error);
            return std::move(*_shared->result);
        }

    private:
        WorkerPool& _pool;
        Job _job;
        std::shared_ptr<Shared<Value>> _shared;
    };

    struct Entry {
        // On a worker; false when there was nothing to do (the waiter is gone).
        std::function<bool()> work;
        // Posted to the main thread once `work` ran.
        std::function<void()> done;
    };
    void Submit(std::function<bool()> work, std::function<void()> done);
    void Loop();

    PostToMain _post;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<Entry> _queue;
    size_t _running = 0;
    bool _stopping = false;
    // Last: they start once everything above is in place.
    std::vector<std::thread> _threads;
};

template <typename Job> auto WorkerPool::Run(Job job)
{
    return Awaiter<Job>(*this, std::move(job));
}

} // namespace vistrel
