#pragma once
// The localization command group, for code that reaches localization through the
// command facade instead of holding the system (the generic popup, the ad manager):
//
//     auto& facade = Facade::Instance();
//     if (facade.ExecuteWithDefault<bool>(LocalizationCommands::Enabled, false))
//         title = facade.Execute<std::string>(LocalizationCommands::Localize, title);
//     std::string caption = facade.Execute<std::string>(LocalizationCommands::Localize,
//         LocalizationCommands::LocalizeRequest{"sys_generic_ok", TextCase::UPPERCASE});
//     auto font = facade.Execute<std::optional<std::string>>(
//         LocalizationCommands::GetFont, std::string("NotoSans-Bold"));

#include "framework/analytics/Command.h"
#include "framework/localization/LocalizationFormatter.h"
#include "framework/localization/TextCase.h"

#include <optional>
#include <string>

namespace vistrel {

struct LocalizationCommands {
    static constexpr CommandGroup Group{"LocalizationCommands"};
    // No parameters; answers bool.
    static constexpr Command Enabled{Group, "Enabled"};
    // The default font's name (std::string); answers std::optional<std::string>.
    static constexpr Command GetFont{Group, "GetFont"};
    // A key alone (std::string, as is) or a LocalizeRequest; answers std::string.
    static constexpr Command Localize{Group, "Localize"};
    // A LocalizeRequest whose data is the format; answers std::string.
    static constexpr Command LocalizeFormatted{Group, "LocalizeFormatted"};

    struct LocalizeRequest {
        std::string key;
        TextCase textCase = TextCase::AsIs;
        std::optional<LocalizationArgs> data = std::nullopt;
    };
};

} // namespace vistrel
