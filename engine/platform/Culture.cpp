/*
 * Keeps a locale as two plain strings and rebuilds the ICU locale from the stored name whenever
 * text is mapped or a number formatted. Text makes a round trip: UTF-8 in, UTF-16 for ICU's case
 * mapping, UTF-8 out. Upper-casing only the first character cuts it off as bytes and sends it
 * through the whole-text mapping.
 */
#include "engine/platform/Culture.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <memory>
#include <string>

namespace vistrel {

namespace {

icu::Locale LocaleOf(const std::string& name)
{
    // ICU reads "tr_TR"; a BCP 47 tag ("tr-TR") needs its own parser.
    if (name.find('-') != std::string::npos) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale locale = icu::Locale::forLanguageTag(name, status);
        if (U_SUCCESS(status))
            return locale;
    }
    // Also reached when the tag parser reports an error, so a name with a hyphen still gets a
    // second reading.
    return icu::Locale(name.c_str());
}

icu::UnicodeString FromUtf8(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string ToUtf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace

Culture::Culture(std::string_view localeName)
{
    icu::Locale locale = LocaleOf(std::string(localeName));
    if (locale.isBogus())
        locale = icu::Locale::getRoot();
    _name = locale.getName();
    _language = locale.getLanguage();
}

Culture Culture::Device()
{
    return Culture(icu::Locale::getDefault().getName());
}

std::string Culture::ToUpper(std::string_view text) const
{
    return ToUtf8(FromUtf8(text).toUpper(icu::Locale(_name.c_str())));
}

std::string Culture::ToLower(std::string_view text) const
{
    return ToUtf8(FromUtf8(text).toLower(icu::Locale(_name.c_str())));
}

std::string Culture::ToTitleCase(std::string_view text) const
{
    // No iterator: ICU takes the culture's word boundaries.
    return ToUtf8(FromUtf8(text).toTitle(nullptr, icu::Locale(_name.c_str())));
}

std::string Culture::ToUpperFirst(std::string_view text) const
{
    if (text.empty())
        return {};
    int32_t end = 0;
    UChar32 first = 0;
    // Moves end past the first whole character, not just one byte: for "éa" it becomes 2. A
    // malformed start gives a negative value.
    U8_NEXT(text.data(), end, static_cast<int32_t>(text.size()), first);
    if (first < 0)
        return std::string(text); // not UTF-8 at the start: nothing to upper-case
    // The result is built anew because upper-casing can change the length: "ß" becomes "SS".
    std::string out = ToUpper(text.substr(0, static_cast<size_t>(end)));
    out.append(text.substr(static_cast<size_t>(end)));
    return out;
}

std::string Culture::FormatPercent(double fraction) const
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(
        icu::NumberFormat::createPercentInstance(icu::Locale(_name.c_str()), status));
    // Without a formatter, adding a half and truncating does the rounding: 0.4 gives 40.5, then
    // "40%".
    if (U_FAILURE(status) || !format)
        return std::to_string(static_cast<long>(fraction * 100 + 0.5)) + "%";
    format->setMaximumFractionDigits(0);
    icu::UnicodeString text;
    format->format(fraction, text);
    return ToUtf8(text);
}

} // namespace vistrel
