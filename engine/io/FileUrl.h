#pragma once
// file:// addresses as the HTTP client serves them: the local path one names, and the
// read of it in place of a transfer. The client reads these itself rather than through
// curl, whose file reader opens a FIFO and waits in it for a writer (where no stop
// reaches it) and reads a device for as long as it gives; here only a regular file
// within the request's size limit is read (RegularFile).

#include "engine/io/HttpRequest.h"
#include "engine/io/HttpResponse.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vistrel {

class FileUrl {
public:
    // The scheme is file: (in any case).
    static bool Is(std::string_view url);
    // The local path, percent escapes decoded; none when the URL names no local file.
    static std::optional<std::filesystem::path> LocalPath(const std::string& url);
    // What a GET of the URL answers: the file's bytes with status 200; a missing or
    // unreadable file as a ProtocolError with status 404, as a remote host answers for a
    // missing file; a FIFO, a device, a folder or a file over the size limit as a
    // DataProcessingError. A POST is refused.
    static HttpResponse Read(const HttpRequest& request);
};

} // namespace vistrel
