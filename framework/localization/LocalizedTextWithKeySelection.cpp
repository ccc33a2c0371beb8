/*
 * Keeps one text widget showing a key's text in the current language, with the matching font and
 * text language. ApplyLocalization does the whole refresh; it runs on a key change, on a language
 * notification, and on enabling when the label was never filled or shows another language. The
 * language subscription is dropped while the component is disabled.
 */
#include "framework/localization/LocalizedTextWithKeySelection.h"

#include "framework/localization/TextComponentTarget.h"

namespace vistrel {

// Members initialize in the order the class declares them, so _ownTarget has to come before
// _label, and _label before _defaultFont, which is read through it.
LocalizedTextWithKeySelection::LocalizedTextWithKeySelection(Node& node,
    LocalizationSystem& localizationSystem, std::string localizationKey, TextCase textCase)
    : Component(node)
    , _textCase(textCase)
    , _localizationSystem(localizationSystem)
    , _ownTarget(std::make_unique<TextComponentTarget>(node))
    , _label(*_ownTarget)
    , _localizationKey(std::move(localizationKey))
    , _defaultFont(_label.Font())
{
}

// The label is kept by reference, so it must outlive this component.
LocalizedTextWithKeySelection::LocalizedTextWithKeySelection(Node& node,
    LocalizationSystem& localizationSystem, LocalizedTextTarget& label, std::string localizationKey,
    TextCase textCase)
    : Component(node)
    , _textCase(textCase)
    , _localizationSystem(localizationSystem)
    , _label(label)
    , _localizationKey(std::move(localizationKey))
    , _defaultFont(label.Font())
{
}

void LocalizedTextWithKeySelection::SetLocalizationKey(std::string key)
{
    _localizationKey = std::move(key);
    ApplyLocalization();
}

void LocalizedTextWithKeySelection::ApplyFont()
{
    if (!_changeFont)
        return;
    // Back to the label's own font when the language has no replacement, so a label
    // that went through Japanese does not keep the CJK face in English.
    std::string font = _localizationSystem.GetFont(_defaultFont).value_or(_defaultFont);
    if (font != _label.Font())
        _label.SetFont(std::move(font));
}

Result<std::string> LocalizedTextWithKeySelection::LocalizedTextFor(const std::string& key)
{
    return _localizationSystem.TryLocalize(key, _textCase);
}

void LocalizedTextWithKeySelection::ApplyLocalization()
{
    ApplyFont();
    // Chinese and Japanese lines end where their words do, which the text's language says.
    _label.SetLanguage(_localizationSystem.LanguageCode());
    auto text = LocalizedTextFor(_localizationKey);
    // On an error the label keeps its old text, yet the key still counts as applied, so enabling
    // again in the same language does not retry it.
    if (text)
        _label.SetText(std::move(*text));
    // Read after the lookup, which may itself switch the language.
    _lastLanguageApplied = _localizationSystem.CurrentLanguage().Value();
    _isApplied = true;
}

void LocalizedTextWithKeySelection::OnEnabled()
{
    // A disabled label hears of no language change, so it compares languages here to catch up.
    if (!_isApplied || _lastLanguageApplied != _localizationSystem.CurrentLanguage().Value())
        ApplyLocalization();
    // Keeps a repeated enable from replacing a subscription that is still active.
    if (!_languageSubscription.Active()) {
        _languageSubscription
            = _localizationSystem.CurrentLanguage().Subscribe([this] { ApplyLocalization(); });
    }
}

void LocalizedTextWithKeySelection::OnDisabled()
{
    _languageSubscription.Unsubscribe();
}

} // namespace vistrel
