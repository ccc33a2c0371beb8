/*
 * Asks the localization commands for a label's text and formats the given English when
 * localization is not enabled.
 */
#include "game/economy/EconomyText.h"

#include "framework/analytics/Facade.h"
#include "framework/localization/LocalizationCommands.h"

namespace vistrel {

std::string EconomyText::Localize(
    std::string_view key, std::string_view english, LocalizationArgs args)
{
    Facade& facade = Facade::Instance();
    if (!facade.ExecuteWithDefault<bool>(LocalizationCommands::Enabled, false))
        return LocalizationFormatter::Format(english, args);
    LocalizationCommands::LocalizeRequest request{std::string(key), TextCase::AsIs, args};
    // The filled English text is the default here too, so a request that no command answers still
    // reads properly.
    return facade.ExecuteWithDefault<std::string>(
        LocalizationCommands::Localize, LocalizationFormatter::Format(english, args), request);
}

} // namespace vistrel
