#pragma once
// A localized label whose text takes a persistent variable's display text as its
// argument ({0}) and is shown again whenever the variable changes while the label is
// enabled; a value that changed while it was disabled shows when it is enabled again.

#include "framework/localization/LocalizedTextWithKeySelection.h"
#include "framework/variables/PersistentVariable.h"

namespace vistrel {

class LocalizedTextWithKeySelection_GenericVariable : public LocalizedTextWithKeySelection {
public:
    LocalizedTextWithKeySelection_GenericVariable(Node& node,
        LocalizationSystem& localizationSystem, PersistentVariable& variable,
        std::string localizationKey = {}, TextCase textCase = TextCase::AsIs)
        : LocalizedTextWithKeySelection(
            node, localizationSystem, std::move(localizationKey), textCase)
        , _variable(variable)
    {
    }
    LocalizedTextWithKeySelection_GenericVariable(Node& node,
        LocalizationSystem& localizationSystem, LocalizedTextTarget& label,
        PersistentVariable& variable, std::string localizationKey = {},
        TextCase textCase = TextCase::AsIs)
        : LocalizedTextWithKeySelection(
            node, localizationSystem, label, std::move(localizationKey), textCase)
        , _variable(variable)
    {
    }

protected:
    Result<std::string> LocalizedTextFor(const std::string& key) override
    {
        _valueApplied = _variable.DisplayValue();
        LocalizationArgs data{_valueApplied};
        return _localizationSystem.TryLocalize(key, _textCase, &data);
    }
    void OnEnabled() override
    {
        LocalizedTextWithKeySelection::OnEnabled();
        if (_variable.DisplayValue() != _valueApplied)
            ApplyLocalization();
        if (!_variableSubscription.Active())
            _variableSubscription = _variable.Subscribe([this] { ApplyLocalization(); });
    }
    void OnDisabled() override
    {
        _variableSubscription.Unsubscribe();
        LocalizedTextWithKeySelection::OnDisabled();
    }

private:
    PersistentVariable& _variable;
    std::string _valueApplied;
    Subscription _variableSubscription;
};

} // namespace vistrel
