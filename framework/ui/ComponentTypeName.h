#pragma once
// A component's class name without namespaces ("Button", "UI_HintButton"), the name
// settings files use to list component types.

#include <string>
#include <typeinfo>

namespace vistrel {

class Component;

std::string ComponentTypeName(const Component& component);
// The same for a type: ComponentTypeName(typeid(Text)) is "Text".
std::string ComponentTypeName(const std::type_info& type);

} // namespace vistrel
