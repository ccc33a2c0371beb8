#pragma once
// A string-table text for the economy's labels, reached through the command facade so
// managers need not hold the localization system; without a loaded table the English
// text given here is used, filled with the same arguments.
//
//     label.SetText(EconomyText::Localize("gift_minutes", "{0} min", {FormatArg(30)}));

#include "framework/localization/LocalizationFormatter.h"

#include <string>
#include <string_view>

namespace vistrel {

class EconomyText {
public:
    static std::string Localize(
        std::string_view key, std::string_view english, LocalizationArgs args = {});
};

} // namespace vistrel
