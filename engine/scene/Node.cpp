/*
 * Keeps the scene tree: who owns whom, in what order, and which nodes are active. A move between
 * parents or among siblings takes the owning pointer out with Release and puts it back with Adopt,
 * so the node itself stays at the same address. Each node caches whether it is active in the
 * hierarchy, and UpdateActivity pushes changes down to components and children.
 */
#include "engine/scene/Node.h"

#include "engine/scene/Scene.h"

#include <algorithm>

namespace vistrel {

Node::Node(Scene& scene, std::string name, Node* parent)
    : _scene(scene)
    , _name(std::move(name))
    , _parent(parent)
    , _transform(*this)
{
    _activeInHierarchy = parent ? parent->_activeInHierarchy : true;
}

Node::~Node()
{
    // Children go first, while this node's components still exist. Each component then gets
    // Destroy() before the first of them is freed.
    _children.clear();
    for (auto& component : _components)
        component->Destroy();
    _components.clear();
}

Node& Node::CreateChild(std::string name)
{
    _children.push_back(std::make_unique<Node>(_scene, std::move(name), this));
    return *_children.back();
}

// The caller now owns the node and must hand it on, or it is freed. Returns null when child is not
// a direct child.
std::unique_ptr<Node> Node::Release(Node& child)
{
    auto found = std::find_if(
        _children.begin(), _children.end(), [&](auto& c) { return c.get() == &child; });
    if (found == _children.end())
        return nullptr;
    std::unique_ptr<Node> owned = std::move(*found);
    _children.erase(found);
    owned->_parent = nullptr;
    return owned;
}

void Node::Adopt(std::unique_ptr<Node> child, size_t index)
{
    child->_parent = this;
    // The clamp lets SIZE_MAX mean "at the end".
    index = std::min(index, _children.size());
    _children.insert(_children.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
}

void Node::SetParent(Node& parent, bool keepWorld)
{
    // A root cannot move, since there is no parent to release it, and moving under a descendant
    // would close a loop.
    if (&parent == _parent || &parent == this || parent.IsDescendantOf(*this) || !_parent)
        return;
    // Read before the move, because the world values are worked out through the current parent.
    Vector2 worldPosition = _transform.WorldPosition();
    float worldRotation = _transform.WorldRotation();
    Vector2 lossy = _transform.LossyScale();

    Node* oldParent = _parent;
    parent.Adopt(oldParent->Release(*this), SIZE_MAX);

    if (keepWorld) {
        Vector2 parentScale = parent.Transform().LossyScale();
        Vector3 scale = _transform.LocalScale();
        // World scale 2 under a parent scaled 4 becomes local 0.5. A zero parent scale cannot be
        // divided by, so the local scale stays.
        if (parentScale.x != 0 && parentScale.y != 0)
            _transform.SetLocalScale(
                Vector3{lossy.x / parentScale.x, lossy.y / parentScale.y, scale.z});
        _transform.SetWorldRotation(worldRotation);
        _transform.SetWorldPosition(worldPosition);
    }
    // Last, so that the hooks run with the new parent and the final transform in place.
    UpdateActivity(parent._activeInHierarchy);
}

size_t Node::SiblingIndex() const
{
    if (!_parent)
        return 0;
    auto& siblings = _parent->_children;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this)
            return i;
    }
    return 0;
}

void Node::SetSiblingIndex(size_t index)
{
    if (!_parent)
        return;
    Node* parent = _parent;
    // The index counts after removal: in A B C, moving A to 1 gives B A C.
    parent->Adopt(parent->Release(*this), index);
}

// Takes the first child with a matching name at each level and does not go back to try a later
// namesake. An empty path gives this node.
Node* Node::Find(std::string_view path) const
{
    const Node* node = this;
    while (!path.empty() && node) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const Node* next = nullptr;
        for (auto& child : node->_children) {
            if (child->_name == name) {
                next = child.get();
                break;
            }
        }
        node = next;
    }
    return const_cast<Node*>(node);
}

bool Node::IsDescendantOf(const Node& other) const
{
    for (const Node* node = _parent; node; node = node->_parent) {
        if (node == &other)
            return true;
    }
    return false;
}

void Node::SetActive(bool active)
{
    if (_destroying && active)
        return;
    _activeSelf = active;
    UpdateActivity(_parent ? _parent->_activeInHierarchy : true);
}

void Node::UpdateActivity(bool parentActive)
{
    bool now = parentActive && _activeSelf;
    // If the node's state is unchanged, its subtree is unaffected and the walk stops here.
    if (now == _activeInHierarchy)
        return;
    _activeInHierarchy = now;
    // Indexes, not iterators: hooks may add components or children.
    for (size_t i = 0; i < _components.size(); ++i) {
        if (now)
            _components[i]->Activate();
        else
            _components[i]->Deactivate(false);
    }
    for (size_t i = 0; i < _children.size(); ++i)
        _children[i]->UpdateActivity(now);
}

void Node::Destroy()
{
    if (_destroying)
        return;
    SetActive(false);
    _destroying = true;
    _scene.ScheduleDestroy(*this);
}

} // namespace vistrel
