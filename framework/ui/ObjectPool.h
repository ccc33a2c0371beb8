#pragma once
// Ready-made copies of a template node, reused instead of built per level: markers,
// patches, ticks, flights. A copy is made by the pool's factory (the template, as
// code), waits hidden under the pool's parent node while idle and is shown when taken.
// Copies are made under that parent, so a pool hands nothing out before Initialize
// (or once its parent is gone): GetObject then writes an error line and throws
// std::logic_error, where reading an empty queue would crash.
//
//     ObjectPool<UI_Marker> markers([&](Node& parent) -> UI_Marker& { return BuildMarker(parent);
//     }, 5); markers.Initialize(10, poolParent); UI_Marker& marker = markers.GetObject();
//     markers.InsertObject(marker);

#include "engine/scene/Node.h"
#include "framework/logging/ChannelLogger.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>

namespace vistrel {

template <typename T> class ObjectPool {
public:
    using Factory = std::function<T&(Node& parent)>;

    ObjectPool(Factory factory, int extendAmount)
        : extendAmount(extendAmount)
        , _factory(std::move(factory))
    {
    }

    void Initialize(int amount, Node& parent)
    {
        _queue.clear();
        _parent = NodeRef(&parent);
        _initialized = true;
        Extend(amount);
    }

    // Nothing without a parent to make the copies under, or without a factory.
    void Extend(int count)
    {
        Node* parent = _parent.Get();
        if (!parent || !_factory)
            return;
        for (int i = 0; i < count; ++i) {
            T& copy = _factory(*parent);
            ResetObject(copy);
            _queue.push_back(Entry{&copy, NodeRef(&NodeOf(copy))});
        }
    }

    T& GetObject()
    {
        DropDead();
        if (_queue.empty())
            Extend(std::max(extendAmount, 1));
        if (_queue.empty()) {
            const std::string problem = !_factory ? "an object pool has no template to copy"
                : _initialized                    ? "an object pool's parent node is gone"
                                                  : "an object pool was asked for a copy before "
                                                    "Initialize gave it a parent node";
            UILogger::Error(problem);
            throw std::logic_error(problem);
        }
        T& copy = *_queue.front().object;
        _queue.pop_front();
        ActivateObject(copy);
        return copy;
    }

    // Gives a copy back: hidden, queued once, under the pool's parent again.
    void InsertObject(T& copy)
    {
        ResetObject(copy);
        bool queued = std::any_of(
            _queue.begin(), _queue.end(), [&](const Entry& e) { return e.object == &copy; });
        if (!queued)
            _queue.push_back(Entry{&copy, NodeRef(&NodeOf(copy))});
        Node* parent = _parent.Get();
        if (parent && NodeOf(copy).Parent() != parent)
            NodeOf(copy).SetParent(*parent, false);
    }

    void ResetObject(T& copy) { NodeOf(copy).SetActive(false); }
    void ActivateObject(T& copy) { NodeOf(copy).SetActive(true); }

    size_t IdleCount() const { return _queue.size(); }

    int extendAmount;

private:
    // A pool of nodes or of components on them.
    static Node& NodeOf(Node& node) { return node; }
    template <typename Component> static Node& NodeOf(Component& component)
    {
        return component.GetNode();
    }

    struct Entry {
        T* object;
        NodeRef node;
    };
    // Copies whose nodes were freed with their scene are forgotten, never handed out.
    void DropDead()
    {
        std::erase_if(_queue, [](const Entry& e) { return !e.node; });
    }

    Factory _factory;
    std::deque<Entry> _queue;
    NodeRef _parent;
    bool _initialized = false;
};

} // namespace vistrel
