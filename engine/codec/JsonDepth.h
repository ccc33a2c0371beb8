#pragma once
// How deeply a JSON text the game reads may nest its objects and arrays. Walking a
// parsed value (nlohmann's dump, copies and comparisons) recurses once per level, so a
// text from outside nested some ten thousand deep would run the stack out; both readers,
// JsonDocument (simdjson) and ParseJson (nlohmann), refuse such a text while parsing,
// before anything walks it. The game's own files nest a handful of levels.

#include <string>

namespace vistrel {

// The most objects and arrays one value may sit in, as simdjson counts: in [[7]] the 7
// sits in two, and [[]] is one deep, since its inner array holds nothing.
inline constexpr int JsonMaxDepth = 64;

// "JSON nested deeper than 64 levels": the refusal of a text beyond JsonMaxDepth.
inline std::string JsonTooDeepMessage()
{
    return "JSON nested deeper than " + std::to_string(JsonMaxDepth) + " levels";
}

} // namespace vistrel
