#pragma once
// Parses a JSON text with simdjson and hands out its root as a JsonValue. The parser's
// buffers are kept and reused, so one long-lived document reads many texts without
// allocating again; the values of one parse stay valid until the next. Not thread-safe.

#include "engine/codec/JsonValue.h"
#include "engine/core/Result.h"

#include <memory>
#include <string_view>

namespace vistrel {

class JsonDocument {
public:
    JsonDocument();
    ~JsonDocument();
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

    // The root of `text`. A syntax error names the member near which it was found, when
    // that can be told, e.g. `JSON syntax error near member "DiffPos[2].x": ...`; a text
    // nested deeper than JsonMaxDepth (engine/codec/JsonDepth.h) is refused.
    Result<JsonValue> Parse(std::string_view text);

private:
    struct Parser;
    std::unique_ptr<Parser> _parser;
};

} // namespace vistrel
