/*
 * The answer is fixed at compile time: Android and iOS builds give Touch, other builds Mouse.
 */
#include "engine/platform/PointingDevice.h"

#include <SDL2/SDL_platform.h>

namespace vistrel {

PointingDevice PrimaryPointingDevice()
{
#if defined(__ANDROID__) || defined(__IPHONEOS__)
    return PointingDevice::Touch;
#else
    return PointingDevice::Mouse;
#endif
}

} // namespace vistrel
