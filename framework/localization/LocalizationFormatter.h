#pragma once
// The template language of localized texts. A group in braces is either an argument by
// number or a condition on an argument:
//
//     "{0} {IsPlural(0):\"lives\"}{IsNotPlural(0):\"life\"}"   with 3 -> "3 lives"
//                                                             with 1 -> "1 life"
//
// Functions: IsPlural (> 1), IsNotPlural (< 2), IsPair (= 2). A condition's result may
// hold groups of its own; they are filled in the next pass, up to 10 passes. This is
// not composite formatting: there are no alignments, number formats or brace escapes.
// A text that cannot be filled never reaches the player as an error: it shows as
// "key: <text>, data: <arguments>", the failure is logged and reported to the analytics
// exception log.

#include "engine/core/CompositeFormat.h"
#include "engine/core/Result.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vistrel {

// An argument of a localized text; none reads as "null".
using LocalizationArg = std::optional<FormatArg>;
using LocalizationArgs = std::vector<LocalizationArg>;

class LocalizationFormatter {
public:
    // The path a failure is reported under.
    static constexpr std::string_view FailureContext = "LogExceptionParameters.Format";

    // The filled text, or the debugging text when it cannot be filled.
    static std::string Format(std::string_view text, const LocalizationArgs& data);

    // The filled text, or the failure ("Unclosed bracket", "Unknown format", ...).
    static Result<std::string> TryFormat(std::string_view text, const LocalizationArgs& data);
    // The arguments as the texts show them, joined by `separator`.
    static std::string JoinArguments(const LocalizationArgs& data, std::string_view separator);
};

} // namespace vistrel
