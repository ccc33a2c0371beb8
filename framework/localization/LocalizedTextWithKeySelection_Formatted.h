#pragma once
// A localized label whose text is filled with a fixed list of arguments after it is
// cased, so the arguments show as given ("LEVEL {0}" with 12 reads "LEVEL 12").

#include "framework/localization/LocalizedTextWithKeySelection.h"

namespace vistrel {

class LocalizedTextWithKeySelection_Formatted : public LocalizedTextWithKeySelection {
public:
    using LocalizedTextWithKeySelection::LocalizedTextWithKeySelection;

    // The arguments; set by whoever builds the label, then ApplyLocalization().
    LocalizationArgs format;

protected:
    Result<std::string> LocalizedTextFor(const std::string& key) override
    {
        return _localizationSystem.TryLocalizeFormatted(key, _textCase, format);
    }
};

} // namespace vistrel
