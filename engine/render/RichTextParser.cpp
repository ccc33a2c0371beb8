/*
 * Turns markup into styled spans in one pass from left to right. Plain characters gather in a
 * buffer; an accepted tag first flushes that buffer into a span in the style then in force, and
 * after that changes the style or adds a sprite. The style is the base overlaid with the tops of
 * separate stacks for size, font and colour and a depth count for bold, so tags of different kinds
 * may close in any order. A refused tag changes nothing and its '<' joins the buffer as an
 * ordinary character. This state is local to one Parse call, and the parser itself holds just the
 * two name checks.
 */
#include "engine/render/RichTextParser.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

namespace vistrel {

namespace {

// Anything longer between '<' and '>' is text that happens to contain brackets.
constexpr size_t MaximumTagLength = 128;
constexpr float SmallestSize = 1;
// A glyph taller than the whole reference canvas can only be a typo, and the font
// rasterizer takes whole pixel sizes.
constexpr float LargestSize = 2048;

std::string Lower(std::string_view text)
{
    std::string lower(text);
    // The unsigned char parameter keeps bytes above 0x7F from arriving as negative values, for
    // which std::tolower is undefined.
    std::transform(lower.begin(), lower.end(), lower.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// The value with one pair of matching quotes removed; nothing for an unmatched quote.
std::optional<std::string_view> Unquote(std::string_view value)
{
    if (value.empty())
        return std::nullopt;
    char first = value.front();
    if (first == '"' || first == '\'') {
        // A lone quote mark is both the first and the last character, so the length test is what
        // tells it from a pair.
        if (value.size() < 2 || value.back() != first)
            return std::nullopt;
        value = value.substr(1, value.size() - 2);
    }
    // Refuses what is left when it is empty, as from a bare pair of quotes, or still holds a
    // quote, as in abc" with no opening one.
    if (value.empty() || value.find_first_of("\"'<>") != std::string_view::npos)
        return std::nullopt;
    return value;
}

// The number must fill the whole text, so "12px" is refused. std::from_chars also reads "nan" and
// "inf"; the negated comparison catches the first and isfinite the second.
std::optional<float> ParseNumber(std::string_view text)
{
    float value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !(value >= 0)
        || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// "175%" of the enclosing size, "+5"/"-5" from it, or "40" canvas units outright.
std::optional<float> ParseSize(std::string_view value, float enclosing)
{
    if (value.empty())
        return std::nullopt;
    std::optional<float> size;
    // The percent sign is tested before the plus, so "+50%" lands here and is refused, because
    // std::from_chars takes no leading plus. "175%" inside 40 gives 70.
    if (value.back() == '%') {
        if (auto percent = ParseNumber(value.substr(0, value.size() - 1)))
            size = enclosing * *percent / 100;
    } else if (value.front() == '+' || value.front() == '-') {
        // "+5" inside 40 gives 45. The sign is cut off first and ParseNumber refuses negatives, so
        // "+-5" fails.
        if (auto step = ParseNumber(value.substr(1)))
            size = enclosing + (value.front() == '+' ? *step : -*step);
    } else {
        size = ParseNumber(value);
    }
    // The range holds for the resolved size, not the number written: "10%" inside 5 gives 0.5 and
    // is refused.
    if (!size || !(*size >= SmallestSize && *size <= LargestSize))
        return std::nullopt;
    return size;
}

// The tags open at one point of the text, innermost last. Bold carries no value, so a count is
// enough, and each nested opening needs its own closing.
struct State {
    std::vector<float> sizes;
    std::vector<std::string> families;
    std::vector<Color> colors;
    int bold = 0;
};

} // namespace

// Either check may be an empty function; tags of that kind are then refused and stay in the text.
RichTextParser::RichTextParser(NameCheck isFamily, NameCheck isSprite)
    : _isFamily(std::move(isFamily))
    , _isSprite(std::move(isSprite))
{
}

std::optional<Color> RichTextParser::ParseColor(std::string_view value)
{
    static constexpr std::array<std::pair<std::string_view, uint32_t>, 7> Named{{
        {"white", 0xFFFFFF},
        {"black", 0x000000},
        {"red", 0xFF0000},
        {"green", 0x00FF00},
        {"blue", 0x0000FF},
        {"yellow", 0xFFFF00},
        {"orange", 0xFF8000},
    }};
    if (value.empty())
        return std::nullopt;
    if (value.front() != '#') {
        std::string lower = Lower(value);
        for (auto [name, rgb] : Named)
            if (name == lower)
                return Color::FromHex(rgb);
        return std::nullopt;
    }
    std::string_view digits = value.substr(1);
    if (digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    uint32_t number = 0;
    // Takes hex digits in either case. The end test below refuses "#12345G", where reading stops
    // at the G.
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number, 16);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    if (digits.size() == 6)
        return Color::FromHex(number);
    // The last two digits are the alpha: FF800080 splits into the colour FF8000 and 0x80, which is
    // 128 / 255, about 0.5.
    return Color::FromHex(number >> 8, static_cast<float>(number & 0xFF) / 255.0f);
}

std::vector<RichTextSpan> RichTextParser::Parse(
    std::string_view markup, const RichTextSpan& base) const
{
    std::vector<RichTextSpan> spans;
    State state;
    std::string text;

    auto current = [&] {
        RichTextSpan span;
        span.family = state.families.empty() ? base.family : state.families.back();
        span.size = state.sizes.empty() ? base.size : state.sizes.back();
        span.color = state.colors.empty() ? base.color : state.colors.back();
        span.colorTagged = base.colorTagged || !state.colors.empty();
        span.bold = base.bold || state.bold > 0;
        return span;
    };
    auto flush = [&] {
        if (text.empty())
            return;
        RichTextSpan span = current();
        // A moved-from string has unspecified contents, so it is cleared before more characters
        // are added.
        span.text = std::move(text);
        text.clear();
        // Neighbours that ended up looking the same (a tag closed and reopened) join.
        if (!spans.empty() && spans.back().sprite.empty()) {
            RichTextSpan& last = spans.back();
            if (last.family == span.family && last.size == span.size && last.color == span.color
                && last.colorTagged == span.colorTagged && last.bold == span.bold) {
                // "a<b></b>b" comes out as the single span "ab": nothing was gathered while bold
                // was on, so both flushes see the same style.
                last.text += span.text;
                return;
            }
        }
        spans.push_back(std::move(span));
    };

    // Applies one tag (the text between '<' and '>'); false when it is not one we use.
    auto apply = [&](std::string_view tag) -> bool {
        if (tag.empty())
            return false;
        if (tag.front() == '/') {
            std::string name = Lower(tag.substr(1));
            auto pop = [&](auto& stack) {
                if (stack.empty())
                    return false;
                // Flushing comes before the pop because the gathered text still belongs to the
                // style being closed.
                flush();
                stack.pop_back();
                return true;
            };
            if (name == "size")
                return pop(state.sizes);
            if (name == "font")
                return pop(state.families);
            if (name == "color")
                return pop(state.colors);
            if (name == "b") {
                if (state.bold == 0)
                    return false;
                flush();
                --state.bold;
                return true;
            }
            return false;
        }
        if (Lower(tag) == "b") {
            flush();
            ++state.bold;
            return true;
        }
        size_t equals = tag.find('=');
        if (equals == std::string_view::npos)
            return false;
        std::string name = Lower(tag.substr(0, equals));
        std::optional<std::string_view> value = Unquote(tag.substr(equals + 1));
        if (!value)
            return false;
        if (name == "size") {
            // Relative to the innermost open size, so nesting compounds: 150% inside 40 is 60, and
            // 50% inside that is 30.
            std::optional<float> size = ParseSize(*value, current().size);
            if (!size)
                return false;
            // Here as in the other branches, flushing waits until the value is accepted, so a
            // refused tag leaves the buffer whole.
            flush();
            state.sizes.push_back(*size);
            return true;
        }
        if (name == "font") {
            if (!_isFamily || !_isFamily(*value))
                return false;
            flush();
            state.families.emplace_back(*value);
            return true;
        }
        if (name == "color") {
            std::optional<Color> color = ParseColor(*value);
            if (!color)
                return false;
            flush();
            state.colors.push_back(*color);
            return true;
        }
        if (name == "sprite name") {
            if (!_isSprite || !_isSprite(*value))
                return false;
            // The text before the icon must become a span first to keep the order. The icon then
            // takes the current size and colour, and there is nothing to close.
            flush();
            RichTextSpan span = current();
            span.sprite = std::string(*value);
            spans.push_back(std::move(span));
            return true;
        }
        return false;
    };

    size_t i = 0;
    while (i < markup.size()) {
        if (markup[i] == '<') {
            // Looks for the nearest '>', so in "a < b <b>x" the first '<' pairs with the end of
            // the real tag and is refused. Only that one character is then consumed, and the real
            // tag gets its own try.
            size_t close = markup.find('>', i + 1);
            if (close != std::string_view::npos && close - i - 1 <= MaximumTagLength
                && apply(markup.substr(i + 1, close - i - 1))) {
                i = close + 1;
                continue;
            }
        }
        text += markup[i++];
    }
    // Tags still open at the end simply apply up to the last character.
    flush();
    return spans;
}

} // namespace vistrel
