#include "engine/core/WorkerPool.h"

#include <algorithm>

namespace vistrel {

int WorkerPool::DefaultThreadCount()
{
    // A level is one large picture and a handful of small ones: a few threads finish it
    // in about the time of the large one, and leave the other cores to the frame.
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(cores / 2), 1, 4);
}

WorkerPool::WorkerPool(int threads, PostToMain postToMain)
    : _post(std::move(postToMain))
{
    for (int index = 0; index < std::max(threads, 1); ++index)
        _threads.emplace_back([this] { Loop(); });
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard guard(_mutex);
        _stopping = true;
        _queue.clear();
    }
    _wake.notify_all();
    for (std::thread& thread : _threads)
        thread.join();
}

void WorkerPool::Submit(std::function<bool()> work, std::function<void()> done)
{
    {
        std::lock_guard guard(_mutex);
        _queue.push_back({std::move(work), std::move(done)});
    }
    _wake.notify_one();
}

void WorkerPool::Loop()
{
    for (;;) {
        Entry entry;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
            if (_stopping)
                return;
            entry = std::move(_queue.front());
            _queue.pop_front();
            ++_running;
        }
        // Posted before the job counts as finished, so a caller that waited for the pool
        // to be idle finds every result in the mailbox.
        if (entry.work())
            _post(std::move(entry.done));
        entry = {};
        {
            std::lock_guard guard(_mutex);
            --_running;
            if (_queue.empty() && _running == 0)
                _idle.notify_all();
        }
    }
}

void WorkerPool::WaitForIdle()
{
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return (_queue.empty() && _running == 0) || _stopping; });
}

size_t WorkerPool::Pending() const
{
    std::lock_guard guard(_mutex);
    return _queue.size() + _running;
}

} // namespace vistrel
