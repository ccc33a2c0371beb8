#pragma once
// A list of callbacks raised together, in subscription order. Subscribe returns a
// Subscription that unsubscribes when it is destroyed, so an owner that keeps it as a
// member is never called after it is gone. Not thread-safe: main thread only.
//
//     CallbackList<int> scoreChanged;
//     Subscription s = scoreChanged.Subscribe([](int score) { ... });
//     scoreChanged.Invoke(42);
//
// Callbacks may subscribe or unsubscribe (themselves or others) while the list is
// being raised: a callback added during a raise runs from the next raise on, one
// removed during a raise is not called if it has not run yet. A callback subscribed
// twice runs twice.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vistrel {

namespace detail {

// What a Subscription needs to know about its list, whatever the list's arguments.
class CallbackListCore {
public:
    virtual ~CallbackListCore() = default;
    virtual void Remove(uint64_t id) = 0;
};

} // namespace detail

class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::CallbackListCore> list, uint64_t id)
        : _list(std::move(list))
        , _id(id)
    {
    }
    Subscription(Subscription&& other) noexcept
        : _list(std::move(other._list))
        , _id(std::exchange(other._id, 0))
    {
    }
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other) {
            Unsubscribe();
            _list = std::move(other._list);
            _id = std::exchange(other._id, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Unsubscribe(); }

    void Unsubscribe()
    {
        if (auto list = _list.lock(); list && _id != 0)
            list->Remove(_id);
        _list.reset();
        _id = 0;
    }
    // Keeps the callback subscribed for the life of the list.
    void Release()
    {
        _list.reset();
        _id = 0;
    }
    bool Active() const { return _id != 0 && !_list.expired(); }

private:
    std::weak_ptr<detail::CallbackListCore> _list;
    uint64_t _id = 0;
};

template <typename... Args> class CallbackList {
public:
    using Callback = std::function<void(Args...)>;

    CallbackList()
        : _core(std::make_shared<Core>())
    {
    }
    CallbackList(const CallbackList&) = delete;
    CallbackList& operator=(const CallbackList&) = delete;

    [[nodiscard]] Subscription Subscribe(Callback callback)
    {
        uint64_t id = ++_core->nextId;
        _core->entries.push_back({id, std::move(callback), false});
        return Subscription(_core, id);
    }

    void Invoke(Args... args)
    {
        // The core stays alive even if a callback destroys the list's owner.
        std::shared_ptr<Core> core = _core;
        ++core->raising;
        size_t count = core->entries.size();
        for (size_t i = 0; i < count; ++i) {
            if (core->entries[i].removed)
                continue;
            // Copy: the vector may grow while the callback runs.
            Callback callback = core->entries[i].callback;
            callback(args...);
        }
        if (--core->raising == 0)
            core->Compact();
    }

    size_t Count() const
    {
        size_t live = 0;
        for (auto& entry : _core->entries)
            live += entry.removed ? 0 : 1;
        return live;
    }
    bool Empty() const { return Count() == 0; }

    void Clear()
    {
        for (auto& entry : _core->entries)
            entry.removed = true;
        if (_core->raising == 0)
            _core->Compact();
    }

private:
    struct Entry {
        uint64_t id;
        Callback callback;
        bool removed;
    };
    struct Core final : detail::CallbackListCore {
        std::vector<Entry> entries;
        uint64_t nextId = 0;
        int raising = 0;

        void Remove(uint64_t id) override
        {
            for (auto& entry : entries) {
                if (entry.id == id)
                    entry.removed = true;
            }
            if (raising == 0)
                Compact();
        }
        void Compact()
        {
            std::erase_if(entries, [](const Entry& e) { return e.removed; });
        }
    };

    std::shared_ptr<Core> _core;
};

} // namespace vistrel
