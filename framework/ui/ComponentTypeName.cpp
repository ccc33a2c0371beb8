/*
 * Turns run-time type information into a bare class name by demangling it and cutting the
 * namespaces.
 */
#include "framework/ui/ComponentTypeName.h"

#include "engine/scene/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace vistrel {

std::string ComponentTypeName(const Component& component)
{
    return ComponentTypeName(typeid(component));
}

std::string ComponentTypeName(const std::type_info& type)
{
    const char* mangled = type.name();
    int status = 0;
    // The demangler allocates with malloc, so free must release its text.
    std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    std::string name = status == 0 && readable ? readable.get() : mangled;
    // "vistrel::Button" becomes "Button"; a name without "::" stays whole.
    if (auto colons = name.rfind("::"); colons != std::string::npos)
        name.erase(0, colons + 2);
    return name;
}

} // namespace vistrel
