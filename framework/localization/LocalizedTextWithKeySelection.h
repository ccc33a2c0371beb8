#pragma once
// A label that shows one localization key: it fills its text element when enabled and
// again on every change of the language, swapping to the language's font when asked.
// It holds no text of its own; variants add an argument (_Formatted, _Parametrized,
// _GenericVariable) and LocalizedText fixes the key.
//
//     node.AddComponent<Text>();
//     auto& title = node.AddComponent<LocalizedTextWithKeySelection>(localization,
//         "settings_title", TextCase::UPPERCASE);     // writes to the node's Text
//     title.SetLocalizationKey("language_title");     // shown at once

#include "engine/core/CallbackList.h"
#include "engine/scene/Component.h"
#include "framework/localization/LocalizationSystem.h"
#include "framework/localization/LocalizedTextTarget.h"

#include <memory>
#include <optional>
#include <string>

namespace vistrel {

class LocalizedTextWithKeySelection : public Component {
public:
    // On the node's Text label.
    LocalizedTextWithKeySelection(Node& node, LocalizationSystem& localizationSystem,
        std::string localizationKey = {}, TextCase textCase = TextCase::AsIs);
    // On any other text element.
    LocalizedTextWithKeySelection(Node& node, LocalizationSystem& localizationSystem,
        LocalizedTextTarget& label, std::string localizationKey = {},
        TextCase textCase = TextCase::AsIs);

    const std::string& LocalizationKey() const { return _localizationKey; }
    void SetLocalizationKey(std::string key);

    // Font, then text. A text that cannot be cased leaves the previous one showing.
    virtual void ApplyLocalization();

    // Set by whoever builds the label.
    TextCase _textCase;
    bool _changeFont = true;

protected:
    // The text to show; variants pass their argument.
    virtual Result<std::string> LocalizedTextFor(const std::string& key);
    // The current language's replacement of the label's own font, or that font itself.
    void ApplyFont();

    void OnEnabled() override;
    void OnDisabled() override;

    LocalizationSystem& _localizationSystem;
    // The adapter to the node's Text when the label writes there; _label refers to it.
    std::unique_ptr<LocalizedTextTarget> _ownTarget;
    LocalizedTextTarget& _label;
    std::string _localizationKey;
    const std::string _defaultFont;
    std::optional<SystemLanguage> _lastLanguageApplied;
    bool _isApplied = false;

private:
    Subscription _languageSubscription;
};

} // namespace vistrel
