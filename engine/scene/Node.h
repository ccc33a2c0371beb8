#pragma once
// A scene node: a name, an active flag, a rectangle (every node has one), children in
// sibling order and attached components. Nodes own their children and components;
// Destroy() hides a node at once and frees it at the end of the frame. Code that must
// notice a node's death holds a NodeRef (or the node's life token).

#include "engine/scene/Component.h"
#include "engine/scene/RectTransform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vistrel {

class Scene;

class Node {
public:
    Node(Scene& scene, std::string name, Node* parent);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    Scene& GetScene() const { return _scene; }
    RectTransform& Transform() { return _transform; }
    const RectTransform& Transform() const { return _transform; }

    // --- Hierarchy ---
    Node* Parent() const { return _parent; }
    size_t ChildCount() const { return _children.size(); }
    Node& Child(size_t index) const { return *_children[index]; }
    Node& CreateChild(std::string name);
    // Moves this node under another. keepWorld keeps its world position, rotation and
    // scale; otherwise its local values are kept.
    void SetParent(Node& parent, bool keepWorld = true);
    size_t SiblingIndex() const;
    void SetSiblingIndex(size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(SIZE_MAX); }
    // A descendant by a slash-separated path of names ("Board/Upper/Picture").
    Node* Find(std::string_view path) const;
    bool IsDescendantOf(const Node& other) const;

    // --- Activity ---
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    // Hidden now, freed at the end of the frame.
    void Destroy();
    bool Destroying() const { return _destroying; }

    // --- Components ---
    template <typename T, typename... Args> T& AddComponent(Args&&... args)
    {
        auto component = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& result = *component;
        _components.push_back(std::move(component));
        if (_activeInHierarchy)
            result.Activate();
        return result;
    }
    template <typename T> T* GetComponent() const
    {
        for (auto& component : _components) {
            if (auto* typed = dynamic_cast<T*>(component.get()))
                return typed;
        }
        return nullptr;
    }
    template <typename T> T* GetComponentInParent() const
    {
        for (const Node* node = this; node; node = node->_parent) {
            if (T* found = node->GetComponent<T>())
                return found;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    // Expires when the node is freed; tweens and timers use it to stop on their own.
    std::weak_ptr<const void> LifeToken() const { return _life; }

private:
    friend class Scene;
    void UpdateActivity(bool parentActive);
    std::unique_ptr<Node> Release(Node& child);
    void Adopt(std::unique_ptr<Node> child, size_t index);

    Scene& _scene;
    std::string _name;
    Node* _parent;
    RectTransform _transform;
    std::vector<std::unique_ptr<Node>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _destroying = false;
    std::shared_ptr<const char> _life = std::make_shared<const char>('n');
};

// A reference to a node that knows when the node is gone.
class NodeRef {
public:
    NodeRef() = default;
    NodeRef(Node* node)
        : _node(node)
        , _life(node ? node->LifeToken() : std::weak_ptr<const void>())
    {
    }
    Node* Get() const { return _life.expired() ? nullptr : _node; }
    Node* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    Node* _node = nullptr;
    std::weak_ptr<const void> _life;
};

} // namespace vistrel
