#pragma once
// Finds a component by a path of child names below a component's node:
//
//     Text* label = ComponentExtensions::GetComponentByPath<Text>(button, "Content/Label");
//
// An empty or blank path means the component's own node. A missing child or component
// is logged and gives null.

#include "engine/scene/Node.h"
#include "framework/logging/ChannelLogger.h"
#include "framework/ui/ComponentTypeName.h"

#include <string>
#include <string_view>

namespace vistrel {

class ComponentExtensions {
public:
    template <typename T>
    static T* GetComponentByPath(const Component& component, std::string_view path)
    {
        Node* node = Walk(component.GetNode(), path);
        if (!node)
            return nullptr;
        T* found = node->GetComponent<T>();
        if (!found)
            UILogger::Error("Component " + ComponentTypeName(typeid(T)) + " not found at path '"
                + std::string(path) + "'");
        return found;
    }

private:
    // The node at `path` below `from` (blank: `from`); null, logged, when a child is missing.
    static Node* Walk(Node& from, std::string_view path);
};

} // namespace vistrel
