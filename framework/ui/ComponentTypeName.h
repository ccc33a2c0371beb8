#pragma once
// A component's class name without namespaces ("Button", "UI_HintButton"), the name
// settings files use to list component types.

#include <string>

namespace vistrel {

class Component;

std::string ComponentTypeName(const Component& component);

} // namespace vistrel
