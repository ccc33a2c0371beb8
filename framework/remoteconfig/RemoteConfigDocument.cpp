#include "framework/remoteconfig/RemoteConfigDocument.h"

#include "engine/codec/JsonParse.h"

#include <nlohmann/json.hpp>

namespace vistrel {

namespace {

std::string TypeName(const nlohmann::json& value)
{
    return value.type_name();
}

} // namespace

Result<RemoteConfigDocument::Reading> RemoteConfigDocument::Read(std::string_view text)
{
    // A value is written out again below as compact JSON, which recurses once per level
    // of nesting: the reader has refused a text nested too deep for that.
    Result<nlohmann::json> parsed = ParseJson(text);
    if (!parsed)
        return Error{"not valid JSON (" + parsed.ErrorMessage() + ")"};
    const nlohmann::json& document = *parsed;
    if (!document.is_object())
        return Error{"expected one JSON object of parameter names, found " + TypeName(document)};
    Reading reading;
    for (const auto& [name, value] : document.items()) {
        if (value.is_string())
            reading.values[name] = value.get<std::string>();
        else if (value.is_null())
            reading.refused[name] = "no value (null)";
        else
            // Numbers keep the digits they were written with as far as the parser can
            // tell; objects and arrays become their compact JSON. Replacing bad UTF-8
            // cannot happen here (the parser refused it) but keeps dump from throwing.
            reading.values[name]
                = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return reading;
}

std::string RemoteConfigDocument::Write(const Values& values)
{
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [name, text] : values)
        document[name] = text;
    return document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace vistrel
