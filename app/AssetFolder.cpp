/*
 * Turns SDL's base path into a plain folder and probes two places for the assets; finding nothing
 * gives an empty optional.
 */
#include "app/AssetFolder.h"

#include <SDL2/SDL_filesystem.h>
#include <SDL2/SDL_stdinc.h>

#include <system_error>

namespace vistrel {

std::optional<std::filesystem::path> AssetFolder::ExecutableFolder()
{
    char* base = SDL_GetBasePath();
    if (!base)
        return std::nullopt;
    // The path copies the characters, so SDL's buffer can be freed next.
    std::filesystem::path folder(base);
    SDL_free(base);
    // SDL ends the path with a separator.
    if (!folder.has_filename())
        folder = folder.parent_path();
    return folder;
}

std::optional<std::filesystem::path> AssetFolder::Find(
    const std::filesystem::path& executableFolder)
{
    std::filesystem::path folder = executableFolder;
    // Otherwise parent_path() would only strip the separator and both candidates would be the same
    // folder.
    if (!folder.has_filename())
        folder = folder.parent_path();
    for (const std::filesystem::path& candidate :
        {folder / "assets", folder.parent_path() / "assets"}) {
        std::error_code error;
        if (std::filesystem::is_directory(candidate / "fonts", error))
            return std::filesystem::weakly_canonical(candidate, error);
    }
    return std::nullopt;
}

} // namespace vistrel
