#pragma once
// A shared broadcast channel that screens, managers and systems meet through instead of
// holding each other: any party subscribes, any party raises. Callbacks set up when the
// project is built (eventHappen) run before those subscribed at run time (listeners).
// Not a queue: a raise calls everyone at once, on the caller's thread, and returns.
//
//     IntEvent levelWon;
//     Subscription s = levelWon.Subscribe([this](int level) { Show(level); });
//     levelWon.Invoke(12);
//
// A callback subscribed twice runs twice per raise. Unsubscribing (from inside a raise
// too) is done through the Subscription, which also unsubscribes when destroyed.

#include "engine/core/CallbackList.h"

#include <functional>
#include <vector>

namespace vistrel {

template <typename... Ts> class EventAsset {
public:
    using Callback = std::function<void(const Ts&...)>;

    EventAsset() = default;
    EventAsset(const EventAsset&) = delete;
    EventAsset& operator=(const EventAsset&) = delete;

    void Invoke(const Ts&... args)
    {
        // Index loop: a configured callback may add another configured one.
        for (size_t i = 0; i < eventHappen.size(); ++i) {
            Callback callback = eventHappen[i];
            if (callback)
                callback(args...);
        }
        listeners.Invoke(args...);
    }

    [[nodiscard]] Subscription Subscribe(Callback callback)
    {
        return listeners.Subscribe(std::move(callback));
    }
    // Removing a subscription that is no longer active does nothing.
    void Unsubscribe(Subscription& subscription) { subscription.Unsubscribe(); }

    size_t ListenerCount() const { return listeners.Count(); }

    // Set when the project is built; these run first, in order.
    std::vector<Callback> eventHappen;

private:
    CallbackList<const Ts&...> listeners;
};

// One value per raise (BoolEvent, IntEvent, FloatEvent, StringEvent).
template <typename T> class GenericEvent : public EventAsset<T> {
};

// Two, three and four values per raise.
template <typename T1, typename T2> class Event_T2 : public EventAsset<T1, T2> {
};
template <typename T1, typename T2, typename T3> class Event_T3 : public EventAsset<T1, T2, T3> {
};
template <typename T1, typename T2, typename T3, typename T4>
class Event_T4 : public EventAsset<T1, T2, T3, T4> {
};

} // namespace vistrel
