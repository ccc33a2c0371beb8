#include "framework/remoteconfig/RemoteConfigDocument.h"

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
    nlohmann::json document = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded())
        return Error{"not JSON"};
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
