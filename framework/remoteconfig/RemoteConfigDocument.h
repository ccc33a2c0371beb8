#pragma once
// The text form of a set of remote parameters: one JSON object of parameter name ->
// text, as the remote source serves it and as the activated set is kept in the store.
// Numbers and booleans stand for their own text ("5", "true"); an object or array
// stands for its compact JSON, so a record may be written out in place of a string.
// Not a record reader: what a text means is up to the variable that reads it.
//
//     auto read = RemoteConfigDocument::Read(R"({"Gameplay_TimePerDifference": 40})");
//     if (read) use(read->values.at("Gameplay_TimePerDifference"));      // "40"

#include "engine/core/Result.h"

#include <map>
#include <string>
#include <string_view>

namespace vistrel {

class RemoteConfigDocument {
public:
    // Parameter name -> text.
    using Values = std::map<std::string, std::string, std::less<>>;

    struct Reading {
        Values values;
        // Parameters whose value has no text form (null): name -> what was wrong. They
        // are left out of `values`.
        std::map<std::string, std::string, std::less<>> refused;
    };

    // An error when the text is not one JSON object; a bad value refuses only its own
    // parameter.
    static Result<Reading> Read(std::string_view text);
    // The compact JSON object of `values`, all of them strings.
    static std::string Write(const Values& values);
};

} // namespace vistrel
