/*
 * Gives each transfer outcome a fixed English name that callers need not free; a value outside the
 * enumeration falls through the switch to "Unknown".
 */
#include "engine/io/HttpResponse.h"

namespace vistrel {

const char* ToString(HttpResult result)
{
    switch (result) {
    case HttpResult::Success:
        return "Success";
    case HttpResult::ConnectionError:
        return "ConnectionError";
    case HttpResult::ProtocolError:
        return "ProtocolError";
    case HttpResult::DataProcessingError:
        return "DataProcessingError";
    case HttpResult::Cancelled:
        return "Cancelled";
    }
    return "Unknown";
}

} // namespace vistrel
