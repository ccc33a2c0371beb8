/*
 * Finds the first of a record's four times that is negative, infinite or NaN and names it by its
 * JSON key; zero passes.
 */
#include "framework/ads/AdSystemConfig.h"

#include <cmath>

namespace vistrel {

std::string AdSystemConfig::JsonProblem() const
{
    struct Time {
        const char* name;
        double seconds;
    };
    for (Time time : {Time{"min_time_between_ads", min_time_between_ads},
             Time{"load_timeout", load_timeout}, Time{"show_timeout", show_timeout},
             Time{"appopen_min_pause", double(appopen_min_pause)}}) {
        // NaN < 0 is false, so isfinite must catch it.
        if (!std::isfinite(time.seconds) || time.seconds < 0)
            return std::string(time.name) + " must be a number of seconds, 0 or more";
    }
    return {};
}

} // namespace vistrel
