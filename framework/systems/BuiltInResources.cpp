#include "framework/systems/BuiltInResources.h"

#include "engine/io/RegularFile.h"

namespace vistrel {

BuiltInResources::BuiltInResources(std::filesystem::path configFolder)
    : _folder(std::move(configFolder))
{
}

std::filesystem::path BuiltInResources::PathOf(std::string_view name) const
{
    return _folder / (std::string(name) + ".json");
}

std::optional<std::string> BuiltInResources::LoadText(std::string_view name) const
{
    // Resource names are our own identifiers; refuse anything that could leave the folder.
    if (name.empty() || name.find_first_of("/\\") != std::string_view::npos
        || name.find("..") != std::string_view::npos)
        return std::nullopt;
    Result<std::string> text = RegularFile::ReadText(PathOf(name), MaxResourceBytes);
    if (!text)
        return std::nullopt;
    return std::move(*text);
}

} // namespace vistrel
