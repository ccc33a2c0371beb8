#pragma once
// Reads the rich-text tags of UI strings into spans of uniformly styled text:
// <size=175%> <size=+5> <size=40> <font="NotoSans-Bold"> <color=#RRGGBB[AA]>
// <color=red> <b>, each closed by </size> </font> </color> </b>, and <sprite name=heart>
// for an inline icon. Relative sizes are relative to the enclosing size. A tag it cannot
// use (unknown, malformed, a size outside 1-2048, an unknown font or sprite, a closing
// tag with nothing open) is kept as plain text, so a typo shows on screen instead of hiding text.

#include "engine/core/Color.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vistrel {

struct RichTextSpan {
    std::string text; // visible text, tags removed; empty for a sprite
    std::string family;
    float size = 0; // canvas units
    Color color;
    bool bold = false;
    std::string sprite; // the inline sprite's name; empty for text
    bool colorTagged = false; // the colour comes from a <color> tag, not the base style

    bool operator==(const RichTextSpan&) const = default;
};

class RichTextParser {
public:
    using NameCheck = std::function<bool(std::string_view)>;
    // `isFamily` and `isSprite` tell which font and sprite names the tags may use.
    RichTextParser(NameCheck isFamily, NameCheck isSprite);

    // The spans of `markup`, starting from the style of `base` (its text is ignored).
    std::vector<RichTextSpan> Parse(std::string_view markup, const RichTextSpan& base) const;

    // #RRGGBB, #RRGGBBAA or a named colour (white, black, red, green, blue, yellow, orange).
    static std::optional<Color> ParseColor(std::string_view value);

private:
    NameCheck _isFamily;
    NameCheck _isSprite;
};

} // namespace vistrel
