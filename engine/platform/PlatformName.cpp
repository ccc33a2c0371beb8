/*
 * Takes the platform's name from SDL and matches phone names exactly, case included.
 */
#include "engine/platform/PlatformName.h"

#include <SDL2/SDL_platform.h>

namespace vistrel {

std::string PlatformName()
{
    return SDL_GetPlatform();
}

bool IsPhonePlatform(const std::string& name)
{
    return name == "Android" || name == "iOS";
}

} // namespace vistrel
