#pragma once
// How a block of text looks and sits in its box: face, size, colour, alignment,
// wrapping, overflow and line spacing. Plain values compared as a whole, so a widget
// re-lays its text out only when something here changed.

#include "engine/core/Color.h"
#include "engine/render/Theme.h"

#include <algorithm>
#include <string>

namespace vistrel {

enum class HorizontalAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Middle, Bottom };

enum class TextOverflow {
    Overflow, // keep the size; text may run past the box
    BestFit, // wrap (when wrapping) and shrink until it fits, down to FittingFloor
};

struct TextStyle {
    std::string family = "NotoSans";
    float size = TypeScale::Body; // canvas units (the font's em size)
    Color color = Palette::TextDark;
    bool bold = false;
    HorizontalAlignment horizontal = HorizontalAlignment::Left;
    VerticalAlignment vertical = VerticalAlignment::Top;
    bool wrap = true; // break lines at the box's width
    TextOverflow overflow = TextOverflow::Overflow;
    // Best fit shrinks the text no further than the larger of these two: an absolute
    // size, and a share of the style's own size, so a title never ends up as small as a
    // caption and a caption never unreadable.
    float minimumSize = TypeScale::Minimum;
    float minimumScale = 0.75f;
    // Best fit makes the text no larger than this either (0: no limit), and still never
    // smaller than its floor: like labels side by side take the size the tightest of
    // them needs (see LabelGroup), rather than each its own.
    float largestSize = 0;
    float lineSpacing = 1; // times the font's own line height
    bool richText = true; // read <size>, <color>... tags; otherwise show them as written
    // The text's language as an ICU locale name ("ja"), for where its words end; empty
    // when it is not known.
    std::string language;

    bool operator==(const TextStyle&) const = default;
};

// The smallest size best fit may give the style's text (never above its own size).
inline float FittingFloor(const TextStyle& style)
{
    return std::min(style.size, std::max(style.minimumSize, style.size * style.minimumScale));
}

} // namespace vistrel
