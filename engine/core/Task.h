#pragma once
// Task<T>: a coroutine that the scheduler runs on the main thread, one step per resume.
// A task is lazy: it starts when the scheduler starts it (Scheduler::Start, which runs
// its first step at once) or when another task awaits it. It is resumed only from the
// frame loop: by the scheduler (next frame, delays) or by an engine service polled in
// the frame (an HTTP transfer). An exception thrown inside a task reaches the task that
// awaits it; one that leaves a started task goes to the scheduler's error handler.
//
//     Task<int> CountFiles(HttpClient& http) {
//         HttpResponse index = co_await http.Get(url);
//         co_return Parse(index).size();
//     }
//     Task<void> Load(Scheduler& scheduler) {
//         auto [a, b] = co_await WhenAll(FetchA(), FetchB());   // both at once
//         co_await scheduler.Delay(1.0);
//     }
//     ScheduleHandle loading = scheduler.Start(Load(scheduler));
//
// Destroying the handle of a started task (or its owner, which keeps the handle)
// destroys the task and everything it awaits: it never resumes again, and the delays
// and transfers it waited on are cancelled. Arguments are copied into the coroutine;
// a reference argument must outlive the task.

#include <coroutine>
#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

namespace vistrel {

template <typename T = void> class Task;

namespace detail {

class TaskRoot;

// Told when a task that nobody awaits directly finishes; returns what to resume next.
class TaskObserver {
public:
    virtual std::coroutine_handle<> Finished() noexcept = 0;

protected:
    ~TaskObserver() = default;
};

struct TaskPromiseBase {
    // The started task this coroutine runs under (set when it is started or awaited).
    TaskRoot* root = nullptr;
    std::coroutine_handle<> continuation;
    TaskObserver* observer = nullptr;
    std::exception_ptr exception;

    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <typename Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> handle) noexcept
        {
            TaskPromiseBase& promise = handle.promise();
            if (promise.continuation)
                return promise.continuation;
            if (promise.observer)
                return promise.observer->Finished();
            return std::noop_coroutine();
        }
        void await_resume() noexcept { }
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { exception = std::current_exception(); }
};

template <typename T> struct TaskPromise : TaskPromiseBase {
    std::optional<T> value;
    Task<T> get_return_object() noexcept;
    template <typename U> void return_value(U&& result) { value.emplace(std::forward<U>(result)); }
    T TakeResult()
    {
        if (exception)
            std::rethrow_exception(exception);
        return std::move(*value);
    }
};

template <> struct TaskPromise<void> : TaskPromiseBase {
    Task<void> get_return_object() noexcept;
    void return_void() noexcept { }
    void TakeResult()
    {
        if (exception)
            std::rethrow_exception(exception);
    }
};

} // namespace detail

template <typename T> class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle handle)
        : _handle(handle)
    {
    }
    Task(Task&& other) noexcept
        : _handle(std::exchange(other._handle, {}))
    {
    }
    Task& operator=(Task&& other) noexcept
    {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    bool Valid() const { return static_cast<bool>(_handle); }
    bool Done() const { return _handle && _handle.done(); }
    Handle RawHandle() const { return _handle; }

    // Destroys the coroutine (and, with it, whatever it was awaiting).
    void Reset()
    {
        if (_handle)
            std::exchange(_handle, {}).destroy();
    }

    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return child.done(); }
        template <typename Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> parent) noexcept
        {
            child.promise().root = parent.promise().root;
            child.promise().continuation = parent;
            return child;
        }
        T await_resume() { return child.promise().TakeResult(); }
    };
    Awaiter operator co_await() && noexcept { return Awaiter{_handle}; }
    Awaiter operator co_await() & noexcept { return Awaiter{_handle}; }

private:
    Handle _handle;
};

namespace detail {

template <typename T> Task<T> TaskPromise<T>::get_return_object() noexcept
{
    return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}

inline Task<void> TaskPromise<void>::get_return_object() noexcept
{
    return Task<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}

// Runs every task at once and resumes the awaiting task when the last one finishes.
template <typename T> class WhenAllAwaiter {
public:
    explicit WhenAllAwaiter(std::vector<Task<T>> tasks)
        : _tasks(std::move(tasks))
        , _children(_tasks.size())
    {
    }
    WhenAllAwaiter(WhenAllAwaiter&&) = delete;

    bool await_ready() const noexcept { return _tasks.empty(); }

    template <typename Promise> bool await_suspend(std::coroutine_handle<Promise> parent)
    {
        _parent = parent;
        // One extra count keeps a child that finishes during this loop from resuming
        // the parent before await_suspend has returned.
        _remaining = _tasks.size() + 1;
        for (size_t i = 0; i < _tasks.size(); ++i) {
            auto& promise = _tasks[i].RawHandle().promise();
            promise.root = parent.promise().root;
            promise.observer = &_children[i];
            _children[i].owner = this;
            _tasks[i].RawHandle().resume();
        }
        return --_remaining != 0;
    }

    auto await_resume()
    {
        if constexpr (std::is_void_v<T>) {
            for (auto& task : _tasks)
                task.RawHandle().promise().TakeResult();
        } else {
            std::vector<T> results;
            results.reserve(_tasks.size());
            for (auto& task : _tasks)
                results.push_back(task.RawHandle().promise().TakeResult());
            return results;
        }
    }

private:
    struct Child final : TaskObserver {
        WhenAllAwaiter* owner = nullptr;
        std::coroutine_handle<> Finished() noexcept override
        {
            if (--owner->_remaining == 0)
                return owner->_parent;
            return std::noop_coroutine();
        }
    };

    std::vector<Task<T>> _tasks;
    std::vector<Child> _children;
    std::coroutine_handle<> _parent;
    size_t _remaining = 0;
};

template <typename T> using WhenAllSlot = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <typename T> Task<void> StoreResult(Task<T> task, std::optional<WhenAllSlot<T>>& slot)
{
    if constexpr (std::is_void_v<T>) {
        co_await std::move(task);
        slot.emplace();
    } else {
        slot.emplace(co_await std::move(task));
    }
}

template <typename... Ts, size_t... I>
Task<std::tuple<WhenAllSlot<Ts>...>> WhenAllTuple(std::index_sequence<I...>, Task<Ts>... tasks)
{
    std::tuple<std::optional<WhenAllSlot<Ts>>...> slots;
    std::vector<Task<void>> wrapped;
    (wrapped.push_back(StoreResult<Ts>(std::move(tasks), std::get<I>(slots))), ...);
    co_await WhenAllAwaiter<void>(std::move(wrapped));
    co_return std::tuple<WhenAllSlot<Ts>...>(std::move(*std::get<I>(slots))...);
}

} // namespace detail

// Awaits every task of the list, all running at once; gives their results in list
// order. If any failed, the first failure (in list order) is rethrown once all ended.
template <typename T> detail::WhenAllAwaiter<T> WhenAll(std::vector<Task<T>> tasks)
{
    return detail::WhenAllAwaiter<T>(std::move(tasks));
}

// The same for tasks of different types; a Task<void> gives std::monostate.
template <typename... Ts> Task<std::tuple<detail::WhenAllSlot<Ts>...>> WhenAll(Task<Ts>... tasks)
{
    return detail::WhenAllTuple<Ts...>(std::index_sequence_for<Ts...>{}, std::move(tasks)...);
}

} // namespace vistrel
