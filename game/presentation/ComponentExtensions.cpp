/*
 * Resolves a slash-separated path by going down one level of children per name, logging the full
 * path when a name has no match.
 */
#include "game/presentation/ComponentExtensions.h"

namespace vistrel {

namespace {

bool Blank(std::string_view text)
{
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Looks at direct children only; among equal names the first wins.
Node* ChildNamed(const Node& node, std::string_view name)
{
    for (size_t i = 0; i < node.ChildCount(); ++i)
        if (node.Child(i).Name() == name)
            return &node.Child(i);
    return nullptr;
}

} // namespace

Node* ComponentExtensions::Walk(Node& from, std::string_view path)
{
    if (Blank(path))
        return &from;
    Node* node = &from;
    std::string_view rest = path;
    while (node) {
        const size_t slash = rest.find('/');
        // For "Content/Label" the first turn takes "Content"; the second finds no slash, takes
        // "Label" whole and stops.
        node = ChildNamed(*node, rest.substr(0, slash));
        if (slash == std::string_view::npos)
            break;
        rest.remove_prefix(slash + 1);
    }
    if (!node)
        UILogger::Error("Path '" + std::string(path) + "' not found in hierarchy");
    return node;
}

} // namespace vistrel
