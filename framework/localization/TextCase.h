#pragma once
// How a localized text is cased before it is shown, with the device culture's rules.
// The smart cases convert the words and leave every rich-text tag (<sprite name=heart>,
// <size=+5>, </color>) exactly as written, so a tag's names and values survive an
// upper-cased caption.

#include "engine/core/Result.h"
#include "engine/platform/Culture.h"

#include <string>
#include <string_view>

namespace vistrel {

// The values are stored in settings and scenes: never renumber them.
enum class TextCase : int {
    AsIs = 0,
    UPPERCASE = 1,
    lowercase = 2,
    Capitalized = 3,
    TitleCase = 4,
    SMART_UPPERCASE = 5,
    smart_lowercase = 6,
    Smart_Capitalized = 7,
    Smart_TitleCase = 8,
};

// The text in that case. Capitalizing an empty text is an error ("There is no first
// letter"): the caller decides whether to keep what it showed before.
Result<std::string> ApplyTextCase(std::string_view text, TextCase textCase, const Culture& culture);

} // namespace vistrel
