// Feeds arbitrary UI strings to the rich-text parser. Every span it gives must be
// something text layout can draw: a finite, positive size and either text or a sprite
// the game knows. Tags it cannot use stay as text, so nothing the markup holds is lost.

#include "engine/render/RichTextParser.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace vistrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const RichTextParser parser(
        [](std::string_view name) { return name == "NotoSans" || name == "NotoSans-Bold"; },
        [](std::string_view name) { return name == "heart" || name == "hint"; });
    RichTextSpan base;
    base.family = "NotoSans";
    base.size = 40;
    const std::string_view markup(reinterpret_cast<const char*>(data), size);
    size_t visible = 0;
    for (const RichTextSpan& span : parser.Parse(markup, base)) {
        if (!std::isfinite(span.size) || !(span.size > 0))
            std::abort();
        if (!span.sprite.empty() && (span.sprite != "heart" && span.sprite != "hint"))
            std::abort();
        if (span.family != "NotoSans" && span.family != "NotoSans-Bold")
            std::abort();
        visible += span.text.size();
    }
    if (visible > markup.size())
        std::abort();
    return 0;
}
