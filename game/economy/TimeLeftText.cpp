#include "game/economy/TimeLeftText.h"

#include "framework/analytics/Facade.h"
#include "framework/localization/LocalizationCommands.h"

#include <fmt/format.h>

namespace vistrel {

namespace {

// The key's text filled with `args`; the English form when no table is loaded.
std::string Localized(std::string_view key, std::string_view english, LocalizationArgs args)
{
    Facade& facade = Facade::Instance();
    if (!facade.ExecuteWithDefault<bool>(LocalizationCommands::Enabled, false))
        return LocalizationFormatter::Format(english, args);
    LocalizationCommands::LocalizeRequest request{std::string(key), TextCase::AsIs, args};
    return facade.ExecuteWithDefault<std::string>(
        LocalizationCommands::Localize, LocalizationFormatter::Format(english, args), request);
}

} // namespace

std::string TimeLeftText::Format(TimeSpan left)
{
    if (left.TotalMilliseconds() < 0)
        left = TimeSpan();
    if (left.Days() >= 1)
        return Localized(DaysKey, "{0}d {1}h", {FormatArg(left.Days()), FormatArg(left.Hours())});
    if (left.Hours() >= 1)
        return Localized(HoursKey, "{0}H", {FormatArg(left.Hours())});
    return Localized(MinutesKey, "{0}:{1}",
        {FormatArg(fmt::format("{:02}", left.Minutes())),
            FormatArg(fmt::format("{:02}", left.Seconds()))});
}

} // namespace vistrel
