#pragma once
// How a transfer ended: the kind of outcome, the HTTP status, the body and a readable
// error text. Failures from the network are values here, never exceptions.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vistrel {

enum class HttpResult {
    Success,
    // Could not resolve or connect, connection reset, timed out or stalled, body cut
    // short, TLS (the error says which).
    ConnectionError,
    // The server answered with a status of 400 or more (a missing file:// file: 404), or
    // with a redirect the request does not accept, or one too many.
    ProtocolError,
    // The body was over the size limit, badly encoded, or could not be stored; or a
    // file:// URL named something that is not a regular file.
    DataProcessingError,
    // HttpTransfer::Cancel or HttpClient::CancelAll stopped it.
    Cancelled,
};

const char* ToString(HttpResult result);

struct HttpResponse {
    HttpResult result = HttpResult::Cancelled;
    // The final HTTP status (after redirects); 200 for a file:// file that was read,
    // 404 for one that could not be; 0 when no answer came.
    long status = 0;
    // The body for Success and ProtocolError (a server's error page); empty otherwise.
    std::vector<std::uint8_t> body;
    // Empty on success; otherwise what went wrong, with the method and URL.
    std::string error;

    bool Ok() const { return result == HttpResult::Success; }
    std::string_view Text() const
    {
        return {reinterpret_cast<const char*>(body.data()), body.size()};
    }
};

} // namespace vistrel
