#pragma once
// A localized label whose text takes one text argument ({0}), cased with the rest.

#include "framework/localization/LocalizedTextWithKeySelection.h"

namespace vistrel {

class LocalizedTextWithKeySelection_Parametrized : public LocalizedTextWithKeySelection {
public:
    using LocalizedTextWithKeySelection::LocalizedTextWithKeySelection;

    // Set by whoever builds the label, then ApplyLocalization().
    std::string parameter;

protected:
    Result<std::string> LocalizedTextFor(const std::string& key) override
    {
        LocalizationArgs data{parameter};
        return _localizationSystem.TryLocalize(key, _textCase, &data);
    }
};

} // namespace vistrel
