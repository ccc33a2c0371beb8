#include "engine/codec/JsonParse.h"

namespace vistrel {

Result<nlohmann::json> ParseJson(std::string_view text)
{
    // The parser itself keeps its nesting on the heap. The callback is told of every
    // member, element, object and array with the number of objects and arrays around
    // it, and drops everything from the first one beyond the limit, so the value handed
    // back is never deeper than the limit.
    bool tooDeep = false;
    const nlohmann::json::parser_callback_t limitDepth
        = [&tooDeep](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
              tooDeep = tooDeep || depth > JsonMaxDepth;
              return !tooDeep;
          };
    nlohmann::json value;
    try {
        value = nlohmann::json::parse(text.begin(), text.end(), limitDepth);
    } catch (const nlohmann::json::exception& error) {
        if (tooDeep)
            return Error{JsonTooDeepMessage()};
        // A syntax error, or a number beyond a double. what() starts with the library's
        // "[json.exception.parse_error.101] ".
        std::string_view message = error.what();
        if (size_t end = message.find("] "); end != std::string_view::npos)
            message.remove_prefix(end + 2);
        return Error{"JSON " + std::string(message)};
    }
    if (tooDeep)
        return Error{JsonTooDeepMessage()};
    return value;
}

} // namespace vistrel
