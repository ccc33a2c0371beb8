#pragma once
// Ready-made copies of a template node, reused instead of built per level: markers,
// patches, ticks, flights. A copy is made by the pool's factory (the template, as
// code), waits hidden under the pool's parent node while idle and is shown when taken.
//
//     ObjectPool<UI_Marker> markers([&](Node& parent) -> UI_Marker& { return BuildMarker(parent);
//     }, 5); markers.Initialize(10, poolParent); UI_Marker& marker = markers.GetObject();
//     markers.InsertObject(marker);

#include "engine/scene/Node.h"

#include <algorithm>
#include <deque>
#include <functional>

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
        _parent = &parent;
        Extend(amount);
    }

    void Extend(int count)
    {
        if (!_parent || !_factory)
            return;
        for (int i = 0; i < count; ++i) {
            T& copy = _factory(*_parent);
            ResetObject(copy);
            _queue.push_back(Entry{&copy, NodeRef(&NodeOf(copy))});
        }
    }

    T& GetObject()
    {
        DropDead();
        if (_queue.empty())
            Extend(std::max(extendAmount, 1));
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
        if (_parent && NodeOf(copy).Parent() != _parent)
            NodeOf(copy).SetParent(*_parent, false);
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
    Node* _parent = nullptr;
};

} // namespace vistrel
