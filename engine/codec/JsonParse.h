#pragma once
// Reads a small JSON text from outside (the remote configuration, a content catalog,
// the level store's index, a string table) into nlohmann::json. Unlike
// nlohmann::json::parse it never throws and refuses a text nested deeper than
// JsonMaxDepth (engine/codec/JsonDepth.h), so dumping or copying what it returns cannot
// run out of stack. Records go through JsonRecord.h instead.
//
//     Result<nlohmann::json> read = ParseJson(text);
//     if (!read) return Error{"index.json is not valid JSON (" + read.ErrorMessage() + ")"};

#include "engine/codec/JsonDepth.h"
#include "engine/core/Result.h"

#include <nlohmann/json.hpp>

#include <string_view>

namespace vistrel {

// The value of `text`; an error for a syntax error ("JSON parse error at line 1,
// column 7: ...") or for nesting beyond JsonMaxDepth (JsonTooDeepMessage()).
Result<nlohmann::json> ParseJson(std::string_view text);

} // namespace vistrel
