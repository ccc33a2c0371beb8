#include "engine/codec/JsonRecord.h"

namespace vistrel::detail {

JsonDocument& ThreadJsonDocument()
{
    thread_local JsonDocument document;
    return document;
}

bool IsBlankJson(std::string_view text)
{
    return text.find_first_not_of(" \t\n\r") == std::string_view::npos;
}

} // namespace vistrel::detail
