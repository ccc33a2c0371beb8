/*
 * Converts the case of a text with a culture's rules. ApplyTextCase is the way in: plain cases go
 * straight to ConvertWords, while smart ones pass through MaskTags, ConvertWords and UnmaskTags.
 * For example, "<b>hi</b>" becomes U+F0000, "hi", U+F0001; upper-casing changes only the letters,
 * and the result is "<b>HI</b>".
 */
#include "framework/localization/TextCase.h"

#include <cctype>
#include <vector>

namespace vistrel {

namespace {

// Tags are stood in for by characters of the supplementary private-use plane while the
// words are converted: no culture has case rules for them and word boundaries fall on
// them as on a tag, so the conversion treats the text as it will look on screen.
constexpr char32_t FirstStandIn = 0xF0000;
// The last two code points of the plane are noncharacters, so the range stops before them.
constexpr char32_t LastStandIn = 0xFFFFD;

// A letter must follow "<" or "</": "<b>" and "</color>" qualify, while "<3" and "< b" stay
// ordinary text.
bool IsTagStart(std::string_view text, size_t at)
{
    size_t name = at + 1;
    if (name < text.size() && text[name] == '/')
        ++name;
    return name < text.size() && std::isalpha(static_cast<unsigned char>(text[name]));
}

void AppendUtf8(std::string& out, char32_t codePoint)
{
    // Only stand-ins pass through here: always four bytes.
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    // Six bits go in each following byte: U+F0000 is written as F3 B0 80 80.
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
}

// The four-byte character at `at`, or 0 when there is none.
char32_t FourByteAt(std::string_view text, size_t at)
{
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    if (at + 4 > text.size())
        return 0;
    // Only a lead byte of the form 11110xxx starts a four-byte character, so a scan that steps
    // byte by byte cannot match in the middle of one.
    if ((byte(at) & 0xF8) != 0xF0)
        return 0;
    for (size_t i = 1; i < 4; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    }
    return (char32_t(byte(at) & 0x07) << 18) | (char32_t(byte(at + 1) & 0x3F) << 12)
        | (char32_t(byte(at + 2) & 0x3F) << 6) | char32_t(byte(at + 3) & 0x3F);
}

// The tag at index n is stood in for by firstStandIn + n; masking and unmasking both rely on this.
struct MaskedText {
    std::string text;
    std::vector<std::string> tags;
    char32_t firstStandIn = FirstStandIn;
};

MaskedText MaskTags(std::string_view text)
{
    MaskedText masked;
    // A text that already uses private-use characters keeps them: the stand-ins start
    // after the highest one.
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = FourByteAt(text, i);
        if (c >= masked.firstStandIn && c <= LastStandIn)
            masked.firstStandIn = c + 1;
    }
    masked.text.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // Stops at the next bracket of either kind, so in "<b<i>" the first "<" is plain text and
        // only "<i>" is a tag.
        size_t end = text[i] == '<' && IsTagStart(text, i) ? text.find_first_of("<>", i + 1)
                                                           : std::string_view::npos;
        char32_t standIn = masked.firstStandIn + static_cast<char32_t>(masked.tags.size());
        if (end == std::string_view::npos || text[end] != '>' || standIn > LastStandIn) {
            masked.text += text[i++];
            continue;
        }
        masked.tags.emplace_back(text.substr(i, end + 1 - i));
        AppendUtf8(masked.text, standIn);
        i = end + 1;
    }
    return masked;
}

std::string UnmaskTags(std::string_view converted, const MaskedText& masked)
{
    std::string out;
    out.reserve(converted.size() + 16);
    size_t i = 0;
    while (i < converted.size()) {
        char32_t c = FourByteAt(converted, i);
        // Private-use characters of the text itself lie below firstStandIn, so they are copied and
        // not taken for tags.
        if (c >= masked.firstStandIn && c - masked.firstStandIn < masked.tags.size()) {
            out += masked.tags[c - masked.firstStandIn];
            i += 4;
        } else {
            out += converted[i++];
        }
    }
    return out;
}

Result<std::string> ConvertWords(std::string_view text, TextCase textCase, const Culture& culture)
{
    switch (textCase) {
    case TextCase::UPPERCASE:
        return culture.ToUpper(text);
    case TextCase::lowercase:
        return culture.ToLower(text);
    case TextCase::Capitalized:
        if (text.empty())
            return Error{"There is no first letter"};
        return culture.ToUpperFirst(text);
    case TextCase::TitleCase:
        return culture.ToTitleCase(text);
    default:
        return std::string(text);
    }
}

} // namespace

Result<std::string> ApplyTextCase(std::string_view text, TextCase textCase, const Culture& culture)
{
    switch (textCase) {
    case TextCase::AsIs:
        return std::string(text);
    case TextCase::UPPERCASE:
    case TextCase::lowercase:
    case TextCase::Capitalized:
    case TextCase::TitleCase:
        return ConvertWords(text, textCase, culture);
    case TextCase::SMART_UPPERCASE:
    case TextCase::smart_lowercase:
    case TextCase::Smart_Capitalized:
    case TextCase::Smart_TitleCase: {
        // Relies on each smart case being numbered four above its plain one: SMART_UPPERCASE 5
        // gives 1, Smart_TitleCase 8 gives 4.
        auto plain = static_cast<TextCase>(static_cast<int>(textCase) - 4);
        // An empty text takes the plain path, so Smart_Capitalized reports the same error for it
        // as Capitalized.
        if (text.empty())
            return ConvertWords(text, plain, culture);
        MaskedText masked = MaskTags(text);
        auto converted = ConvertWords(masked.text, plain, culture);
        if (!converted)
            return converted;
        return UnmaskTags(*converted, masked);
    }
    }
    // Reached only by a value that is none of the enumerators, such as a bad stored number; the
    // text comes back unchanged.
    return std::string(text);
}

} // namespace vistrel
