/*
 * Holds the key twice, as the base's working copy and as the public _locale_key, and hides the
 * base's setter so that code using this type cannot make the two differ.
 */
#pragma once
// A localized label whose key is fixed when it is built.

#include "framework/localization/LocalizedTextWithKeySelection.h"

namespace vistrel {

class LocalizedText : public LocalizedTextWithKeySelection {
public:
    // The base is initialised before _locale_key, so it gets its copy of localeKey before the move
    // empties the parameter.
    LocalizedText(Node& node, LocalizationSystem& localizationSystem, std::string localeKey,
        TextCase textCase = TextCase::AsIs)
        : LocalizedTextWithKeySelection(node, localizationSystem, localeKey, textCase)
        , _locale_key(std::move(localeKey))
    {
    }
    LocalizedText(Node& node, LocalizationSystem& localizationSystem, LocalizedTextTarget& label,
        std::string localeKey, TextCase textCase = TextCase::AsIs)
        : LocalizedTextWithKeySelection(node, localizationSystem, label, localeKey, textCase)
        , _locale_key(std::move(localeKey))
    {
    }

    const std::string _locale_key;

private:
    using LocalizedTextWithKeySelection::SetLocalizationKey;
};

} // namespace vistrel
