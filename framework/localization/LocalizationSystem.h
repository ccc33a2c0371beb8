#pragma once
// Every text the player reads: looked up by key in the current language's table, filled
// by the template language (LocalizationFormatter.h) and cased with the device culture's
// rules. It owns the choice of language (picked from the device on the first game,
// then only changed by the player) and the per-language fonts. It does not draw text:
// labels (LocalizedTextWithKeySelection) and screens ask it for texts and font names.
//
//     localization.Localize("sys_generic_ok", TextCase::UPPERCASE);          // "OK"
//     localization.Localize("days_left", TextCase::AsIs, {3});                // "3 days"
//     localization.LocalizeFormatted("win_levels_left", TextCase::UPPERCASE, {"#FFD700", 3});
//     localization.SetCurrentLanguage(SystemLanguage::Turkish);   // labels follow next frame
//     Subscription s = localization.CurrentLanguage().Subscribe([&] { Refresh(); });
//     localization.GetFont("NotoSans");   // "NotoSansCJK" in Japanese
//
// A key that has no entry shows as the key itself; an empty entry shows the English one.
// Code without a reference to the system asks through the command facade
// (LocalizationCommands.h), which the start-up sequence wires to CreateSubsystem().

#include "engine/platform/Culture.h"
#include "framework/events/Condition.h"
#include "framework/localization/LocalizationFormatter.h"
#include "framework/localization/QuillmereGameConfig_Localization.h"
#include "framework/localization/StringTables.h"
#include "framework/localization/TextCase.h"
#include "framework/systems/QuillmereSystemConfigurable.h"
#include "framework/systems/SubsystemCreator.h"
#include "framework/variables/LanguageVariable.h"
#include "framework/variables/SystemLanguage.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vistrel {

struct SupportedLanguage {
    SystemLanguage language;
    std::vector<std::string> codes;
};

class LocalizationSystem : public QuillmereSystemConfigurable<QuillmereGameConfig_Localization>,
                           public SubsystemCreator {
public:
    // `tablesFolder` holds the string tables the settings name (assets/localization);
    // empty when whoever builds the system fills `languageData` itself.
    LocalizationSystem(SystemContext& context, LanguageVariable& currentLanguage,
        Culture deviceCulture, std::filesystem::path tablesFolder = {});

    // Starts the system: the device language on the first game, then ready at once.
    void Initialize() override;

    // The key's text in the current language, in `textCase`, filled with `data` when given.
    std::string Localize(std::string_view key, TextCase textCase = TextCase::AsIs);
    std::string Localize(std::string_view key, TextCase textCase, const LocalizationArgs& data);
    // Cases the text first and fills it afterwards, so the arguments keep their case.
    std::string LocalizeFormatted(
        std::string_view key, TextCase textCase, const LocalizationArgs& format);
    // The same, but a case that cannot be applied (capitalizing an empty text) is an error
    // instead of an empty text, for labels that keep their text then.
    Result<std::string> TryLocalize(
        std::string_view key, TextCase textCase, const LocalizationArgs* data = nullptr);
    Result<std::string> TryLocalizeFormatted(
        std::string_view key, TextCase textCase, const LocalizationArgs& format);

    // A fraction as a whole percentage, written the way the current language writes it.
    std::string FormatPercent(double fraction);
    // The current language's first code in the settings ("ja"), which names its rules
    // for text (where its words end); empty when the settings list none.
    std::string LanguageCode();

    // The persistent choice; its subscribers (every enabled label) hear of a change on
    // the dispatcher's next update.
    LanguageVariable& CurrentLanguage() { return _currentLanguage; }
    void SetCurrentLanguage(SystemLanguage language);
    // The device language, when forced or on the first game; otherwise nothing.
    void SetInitialLanguage(bool force);
    // The first supported language whose codes hold the device culture's code; English
    // when none does.
    SystemLanguage DeviceLanguage();
    const std::vector<SupportedLanguage>& SupportedLanguages();

    // The font to use instead of `defaultFont` in the current language, or nothing.
    std::optional<std::string> GetFont(std::string_view defaultFont);
    // There is a table to localize from.
    bool Enabled();

    // Answers LocalizationCommands for code that reaches it through the facade.
    std::unique_ptr<Subsystem> CreateSubsystem() override;

    // The storage's first-game condition; none counts as not the first game.
    Condition* _firstGame = nullptr;
    // Per language, key -> text. Filled from the settings' table files on first use.
    LanguageData languageData;

private:
    void LoadSettings();
    // Steps shared by every lookup: the table's text with fall-backs and line breaks, or
    // the key itself when there is none (`found` false).
    std::string Lookup(std::string_view key, bool& found);

    LanguageVariable& _currentLanguage;
    Culture _deviceCulture;
    std::filesystem::path _tablesFolder;
    bool _settingsLoaded = false;
    std::vector<SupportedLanguage> _supported;
    std::map<std::string, std::map<SystemLanguage, std::string>, std::less<>> _fonts;
};

} // namespace vistrel
