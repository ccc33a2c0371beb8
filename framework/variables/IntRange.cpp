/*
 * Brings a loaded integer into its range and warns when that changed it.
 */
#include "framework/variables/IntRange.h"

#include "framework/logging/ChannelLogger.h"

#include <algorithm>

namespace vistrel {

int32_t IntRange::ClampLoaded(const std::string& key, int32_t value) const
{
    // std::clamp requires min to be no greater than max; both ends pass unchanged.
    int32_t clamped = std::clamp(value, min, max);
    if (clamped != value)
        StorageLogger::Warn(key + ": the stored value " + std::to_string(value) + " is outside "
            + std::to_string(min) + ".." + std::to_string(max) + "; it loads as "
            + std::to_string(clamped));
    return clamped;
}

} // namespace vistrel
