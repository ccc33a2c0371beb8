#pragma once
// The values a stored integer may take, both ends included. A variable that has one
// brings a stored value from outside it back to the nearest end when it loads and says
// so in the log, so an edited or damaged save cannot hand the game a level, count or
// stock that its arithmetic was never meant to meet. It does not limit what game code
// sets at run time.

#include <cstdint>
#include <string>

namespace vistrel {

struct IntRange {
    int32_t min;
    int32_t max;

    // `value` brought inside the range; a value that was outside is logged as a
    // warning naming `key`.
    int32_t ClampLoaded(const std::string& key, int32_t value) const;
};

} // namespace vistrel
