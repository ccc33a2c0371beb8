/*
 * Builds the message of a failed record read from the inside out, the problem first and then one
 * path step per enclosing level, and supplies FromJson's parser and blank test.
 */
#include "engine/codec/JsonRecord.h"

namespace vistrel::detail {

bool JsonReadError::Expected(const char* what, const JsonValue& found)
{
    problem = std::string("expected ") + what + ", found " + JsonValue::Describe(found.GetType());
    return false;
}

bool JsonReadError::OutOfRange(const std::string& what)
{
    problem = "the number does not fit " + what;
    return false;
}

bool JsonReadError::Refused(std::string why)
{
    problem = std::move(why);
    return false;
}

void JsonReadError::InMember(const char* name)
{
    std::string step = name;
    // Steps arrive innermost first: "x", then element 2 gives "[2].x", then "DiffPos[2].x", with
    // no dot before a bracket.
    if (!path.empty() && path.front() != '[') {
        step += '.';
    }
    path = step + path;
}

void JsonReadError::InElement(size_t index)
{
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about "[" + string.
    std::string step(1, '[');
    step += std::to_string(index);
    step += ']';
    if (!path.empty() && path.front() != '[') {
        step += '.';
    }
    path = step + path;
}

std::string JsonReadError::Message() const
{
    // No step was added, so the root itself was at fault, for example an array instead of an
    // object.
    if (path.empty()) {
        return "JSON record: " + problem;
    }
    return "JSON member \"" + path + "\": " + problem;
}

JsonDocument& ThreadJsonDocument()
{
    // Another FromJson on this thread, even inside a JsonProblem, ends the validity of values
    // still being read.
    thread_local JsonDocument document;
    return document;
}

bool IsBlankJson(std::string_view text)
{
    return text.find_first_not_of(" \t\n\r") == std::string_view::npos;
}

} // namespace vistrel::detail
