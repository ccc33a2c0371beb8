/*
 * Joins group and command name with a dot; unnamed commands end in "UNKNOWN".
 */
#include "framework/analytics/Command.h"

namespace vistrel {

std::string Command::ToString() const
{
    std::string text(_group->Name());
    text += '.';
    text += Name();
    return text;
}

} // namespace vistrel
