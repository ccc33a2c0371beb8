#pragma once
// A culture's language and case rules, through ICU: the device's own (what the phone or
// desktop is set to) or one named in a test ("tr-TR"). Case mapping follows the
// culture, so a Turkish culture upper-cases "i" to "İ". Texts are UTF-8. It does not
// know the game's languages or tables (that is localization's job).
//
//     Culture device = Culture::Device();
//     device.TwoLetterLanguageCode();        // "tr"
//     device.ToUpper("istanbul");            // "İSTANBUL"

#include <string>
#include <string_view>

namespace vistrel {

class Culture {
public:
    // A culture by locale name, in either form: "tr-TR", "tr_TR", "ja". A name ICU does
    // not know gives its root (language-neutral) case rules and no language code.
    explicit Culture(std::string_view localeName);
    // The culture the device is set to (on the desktop: LC_ALL, LC_MESSAGES or LANG).
    static Culture Device();

    // The canonical locale name ("tr_TR").
    const std::string& Name() const { return _name; }
    // The ISO 639 code of the language: two letters where there are ("tr", "ja"), else
    // the three-letter code; empty for the root culture.
    const std::string& TwoLetterLanguageCode() const { return _language; }

    std::string ToUpper(std::string_view text) const;
    std::string ToLower(std::string_view text) const;
    // Every word starts upper-case and goes on lower-case, word boundaries and special
    // cases (Dutch "ij", Turkish dotted i) as the culture has them.
    std::string ToTitleCase(std::string_view text) const;
    // The first character upper-cased and the rest left exactly as it is.
    std::string ToUpperFirst(std::string_view text) const;

    // A fraction as a whole percentage the way the culture writes it: 0.4 is "40%" in
    // English, "40 %" in French and "%40" in Turkish.
    std::string FormatPercent(double fraction) const;

private:
    std::string _name;
    std::string _language;
};

} // namespace vistrel
