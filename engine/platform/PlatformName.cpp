/*
 * Copies the C string SDL returns into a string the caller owns.
 */
#include "engine/platform/PlatformName.h"

#include <SDL2/SDL_platform.h>

namespace vistrel {

std::string PlatformName()
{
    return SDL_GetPlatform();
}

} // namespace vistrel
