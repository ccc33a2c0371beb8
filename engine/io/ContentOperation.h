#pragma once
// A running content store operation (a download, a load): whether it is done, how far it
// got, how it ended, its result, and an awaitable for tasks. Copies share one operation;
// it keeps running while any copy is held. Release stops it and drops its result. It is
// not a task: the store drives it, on the main thread, from the frame loop.
//
//     ContentOperation<std::uint64_t> download = store.DownloadDependencies(address);
//     while (!download.IsDone()) { bar.Set(download.PercentComplete()); co_await next frame; }
//     ContentOperation<RgbaImage> picture = store.LoadAsset<RgbaImage>(address);
//     co_await picture;
//     if (picture.Status() == ContentStatus::Succeeded) Show(*picture.Result());

#include "engine/core/Scheduler.h"
#include "engine/io/HttpClient.h"

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vistrel {

enum class ContentStatus { None, Succeeded, Failed };

namespace detail {

class ContentOperationState {
public:
    virtual ~ContentOperationState() = default;

    bool done = false;
    ContentStatus status = ContentStatus::None;
    std::string error;
    // How far the work got while it runs, 0 to 1.
    std::function<double()> progress;
    // Whatever does the work; dropping them stops it.
    HttpTransfer transfer;
    ScheduleHandle work;
    std::vector<TaskWaker> waiters;

    void Succeed() { End(ContentStatus::Succeeded, {}); }
    void Fail(std::string why) { End(ContentStatus::Failed, std::move(why)); }
    void Release()
    {
        transfer.Release();
        work.Cancel();
        DropResult();
        if (!done)
            Fail("the operation was released before it ended");
    }

protected:
    virtual void DropResult() = 0;

private:
    // The waiters may drop the last copy of this operation: nothing here is touched
    // after they are woken.
    void End(ContentStatus ended, std::string why)
    {
        if (done)
            return;
        done = true;
        status = ended;
        error = std::move(why);
        progress = nullptr;
        std::vector<TaskWaker> woken = std::exchange(waiters, {});
        for (const TaskWaker& waker : woken)
            waker.Wake();
    }
};

template <typename T> class ContentResultState final : public ContentOperationState {
public:
    std::optional<T> result;

protected:
    void DropResult() override { result.reset(); }
};

} // namespace detail

// Any operation, whatever its result type: what an owner keeps to release it later.
class ContentHandle {
public:
    ContentHandle() = default;
    explicit ContentHandle(std::shared_ptr<detail::ContentOperationState> state)
        : _state(std::move(state))
    {
    }

    bool Valid() const { return _state != nullptr; }
    bool IsDone() const { return !_state || _state->done; }
    // 1 once done; between 0 and 1 while running.
    double PercentComplete() const
    {
        if (!_state || _state->done)
            return 1;
        return _state->progress ? _state->progress() : 0;
    }
    ContentStatus Status() const { return _state ? _state->status : ContentStatus::None; }
    // Why it failed; empty otherwise.
    const std::string& Error() const
    {
        static const std::string none;
        return _state ? _state->error : none;
    }
    // Stops the work, drops the result and lets go of the operation.
    void Release()
    {
        if (auto state = std::exchange(_state, nullptr))
            state->Release();
    }

    // Resumes the awaiting task once the operation is done (at once when it is).
    struct Awaiter {
        std::shared_ptr<detail::ContentOperationState> state;
        bool await_ready() const noexcept { return !state || state->done; }
        template <typename Promise> void await_suspend(std::coroutine_handle<Promise> handle)
        {
            state->waiters.emplace_back(handle);
        }
        void await_resume() const noexcept { }
    };
    Awaiter operator co_await() const { return Awaiter{_state}; }

protected:
    std::shared_ptr<detail::ContentOperationState> _state;
};

template <typename T> class ContentOperation : public ContentHandle {
public:
    ContentOperation() = default;
    explicit ContentOperation(std::shared_ptr<detail::ContentResultState<T>> state)
        : ContentHandle(std::move(state))
    {
    }

    // The result once it succeeded; null while running, after a failure or a release.
    const T* Result() const
    {
        auto* state = static_cast<detail::ContentResultState<T>*>(_state.get());
        return state && state->result ? &*state->result : nullptr;
    }
    // Moves the result out (the operation keeps none afterwards).
    std::optional<T> TakeResult()
    {
        auto* state = static_cast<detail::ContentResultState<T>*>(_state.get());
        return state ? std::exchange(state->result, std::nullopt) : std::nullopt;
    }
};

} // namespace vistrel
