/*
 * Turns text keys into display strings for the current language, and picks that language and its
 * replacement fonts from the configuration. Settings load once, on Initialize or on an earlier
 * call that needs them. A text passes through Lookup, which finds the table entry and may switch
 * the language, then TryLocalize, which fills and cases it; TryLocalizeFormatted cases first and
 * fills last. Localize and LocalizeFormatted wrap these and turn a failure into a logged error and
 * an empty string.
 */
#include "framework/localization/LocalizationSystem.h"

#include "framework/localization/LocalizationSubsystem.h"
#include "framework/logging/ChannelLogger.h"

namespace vistrel {

namespace {

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // The search resumes behind the inserted text, so a replacement that contains the pattern is
    // not replaced again. `from` must not be empty, since an empty pattern matches everywhere and
    // the loop would never end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::optional<SystemLanguage> LanguageNamed(const std::string& name, std::string_view where)
{
    auto language = SystemLanguageFromName(name);
    if (!language)
        LocalizationLogger::Error("GameConfig_Localization: " + std::string(where) + " names \""
            + name + "\", which is not a language");
    return language;
}

} // namespace

LocalizationSystem::LocalizationSystem(SystemContext& context, LanguageVariable& currentLanguage,
    Culture deviceCulture, std::filesystem::path tablesFolder)
    : QuillmereSystemConfigurable("LocalizationSystem", "GameConfig_Localization", context)
    , _currentLanguage(currentLanguage)
    , _deviceCulture(std::move(deviceCulture))
    , _tablesFolder(std::move(tablesFolder))
{
}

void LocalizationSystem::Initialize()
{
    QuillmereSystem::Initialize();
    LoadSettings();
    SetInitialLanguage(false);
    MarkInitialized();
}

void LocalizationSystem::LoadSettings()
{
    if (_settingsLoaded)
        return;
    // Set before the configuration is read, so a missing one is logged once and not looked for
    // again on every text.
    _settingsLoaded = true;
    const QuillmereGameConfig_Localization* settings = config();
    if (!settings) {
        LocalizationLogger::Error("GameConfig_Localization is missing: texts show their keys");
        return;
    }
    std::vector<StringTableFile> tables;
    for (const auto& entry : settings->supportedLanguages) {
        auto language = LanguageNamed(entry.language, "supportedLanguages");
        if (!language)
            continue;
        // A language counts as supported even when it names no table, so DeviceLanguage can still
        // choose it.
        _supported.push_back({*language, entry.codes});
        if (!_tablesFolder.empty() && !entry.table.empty())
            tables.push_back({*language, _tablesFolder / (entry.table + ".json")});
    }
    for (const auto& fonts : settings->fonts) {
        auto& byLanguage = _fonts[fonts.defaultFont];
        for (const auto& replacement : fonts.languages) {
            if (auto language = LanguageNamed(replacement.language, "fonts"))
                byLanguage[*language] = replacement.font;
        }
    }
    // Without table files languageData is left alone, which keeps the tables that the builder of
    // the system filled in itself.
    if (!tables.empty())
        languageData = LoadStringTables(tables);
}

// ---- Language --------------------------------------------------------------------

void LocalizationSystem::SetCurrentLanguage(SystemLanguage language)
{
    _currentLanguage.SetValue(language);
}

void LocalizationSystem::SetInitialLanguage(bool force)
{
    if (force || (_firstGame && _firstGame->IsValid()))
        SetCurrentLanguage(DeviceLanguage());
}

SystemLanguage LocalizationSystem::DeviceLanguage()
{
    const std::string& code = _deviceCulture.TwoLetterLanguageCode();
    // The order of the settings decides: if two languages both list "zh", the earlier entry wins.
    for (const auto& supported : SupportedLanguages()) {
        for (const auto& candidate : supported.codes) {
            if (candidate == code)
                return supported.language;
        }
    }
    return SystemLanguage::English;
}

std::string LocalizationSystem::FormatPercent(double fraction)
{
    std::string code = LanguageCode();
    return Culture(code.empty() ? "en" : code).FormatPercent(fraction);
}

std::string LocalizationSystem::LanguageCode()
{
    for (const auto& supported : SupportedLanguages()) {
        // An entry without codes is passed over, and the search goes on to a later entry for the
        // same language.
        if (supported.language == _currentLanguage.Value() && !supported.codes.empty())
            return supported.codes.front();
    }
    return {};
}

const std::vector<SupportedLanguage>& LocalizationSystem::SupportedLanguages()
{
    LoadSettings();
    return _supported;
}

std::optional<std::string> LocalizationSystem::GetFont(std::string_view defaultFont)
{
    LoadSettings();
    auto fonts = _fonts.find(defaultFont);
    if (fonts == _fonts.end())
        return std::nullopt;
    auto font = fonts->second.find(_currentLanguage.Value());
    if (font == fonts->second.end())
        return std::nullopt;
    return font->second;
}

bool LocalizationSystem::Enabled()
{
    LoadSettings();
    return !languageData.empty();
}

std::unique_ptr<Subsystem> LocalizationSystem::CreateSubsystem()
{
    // The subsystem keeps a reference to this system, so the system must outlive it.
    return std::make_unique<LocalizationSubsystem>(*this);
}

// ---- Texts -----------------------------------------------------------------------

std::string LocalizationSystem::Lookup(std::string_view key, bool& found)
{
    LoadSettings();
    found = false;
    // A stored language without a table (one dropped from the game) gives way to the
    // device's. Writing the same language again would only wake every label for nothing.
    if (!languageData.contains(_currentLanguage.Value())) {
        SystemLanguage device = DeviceLanguage();
        if (device != _currentLanguage.Value())
            SetCurrentLanguage(device);
    }
    // The language is read again because the step above may have just changed it.
    auto table = languageData.find(_currentLanguage.Value());
    if (key.empty() || table == languageData.end())
        return std::string(key);
    auto entry = table->second.find(key);
    if (entry == table->second.end())
        return std::string(key);
    // Stays true even if the English fallback is empty too, so an empty text still goes on to
    // casing, which can fail on it.
    found = true;

    // A copy, so the marker replacement below leaves the table untouched.
    std::string text = entry->second;
    if (text.empty()) {
        auto english = languageData.find(SystemLanguage::English);
        if (english != languageData.end()) {
            auto fallback = english->second.find(key);
            if (fallback != english->second.end())
                text = fallback->second;
        }
    }
    // Tables exported from a sheet keep commas and line breaks as markers.
    ReplaceAll(text, "#COMMA#", ",");
    // The pattern is two characters, a backslash and an n, and becomes one real line break.
    ReplaceAll(text, "\\n", "\n");
    return text;
}

Result<std::string> LocalizationSystem::TryLocalize(
    std::string_view key, TextCase textCase, const LocalizationArgs* data)
{
    bool found = false;
    std::string text = Lookup(key, found);
    // A key without an entry comes back neither filled nor cased, so a missing "days_left" in
    // UPPERCASE still shows as "days_left".
    if (!found)
        return text;
    // Filling before casing changes the arguments too: "{0} left" with "Ann" in UPPERCASE gives
    // "ANN LEFT".
    if (data)
        text = LocalizationFormatter::Format(text, *data);
    // The casing rules come from the device culture, whatever the current language is.
    return ApplyTextCase(text, textCase, _deviceCulture);
}

Result<std::string> LocalizationSystem::TryLocalizeFormatted(
    std::string_view key, TextCase textCase, const LocalizationArgs& format)
{
    // Passing no data keeps the placeholders through the casing: "{0} left" becomes "{0} LEFT",
    // then "Ann LEFT". A missing key counts as success here, so the key itself goes through Format
    // as if it were the template.
    auto text = TryLocalize(key, textCase, nullptr);
    if (!text)
        return text;
    return LocalizationFormatter::Format(*text, format);
}

namespace {

std::string OrEmpty(Result<std::string> text, std::string_view key)
{
    if (text)
        return std::move(*text);
    LocalizationLogger::Error("\"" + std::string(key) + "\": " + text.ErrorMessage());
    // Callers of the plain variants cannot tell this from a text that is really empty; the Try
    // variants return the error instead.
    return {};
}

} // namespace

std::string LocalizationSystem::Localize(std::string_view key, TextCase textCase)
{
    return OrEmpty(TryLocalize(key, textCase, nullptr), key);
}

std::string LocalizationSystem::Localize(
    std::string_view key, TextCase textCase, const LocalizationArgs& data)
{
    return OrEmpty(TryLocalize(key, textCase, &data), key);
}

std::string LocalizationSystem::LocalizeFormatted(
    std::string_view key, TextCase textCase, const LocalizationArgs& format)
{
    return OrEmpty(TryLocalizeFormatted(key, textCase, format), key);
}

} // namespace vistrel
