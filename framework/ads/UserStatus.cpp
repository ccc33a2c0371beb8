/*
 * Maps each status to fixed upper-case text; Unknown and values outside the enum both give
 * "UNKNOWN".
 */
#include "framework/ads/UserStatus.h"

namespace vistrel {

const char* UpperCaseName(UserStatus status)
{
    switch (status) {
    case UserStatus::Normal:
        return "NORMAL";
    case UserStatus::Restricted:
        return "RESTRICTED";
    case UserStatus::Banned:
        return "BANNED";
    case UserStatus::Unknown:
        break;
    }
    return "UNKNOWN";
}

} // namespace vistrel
