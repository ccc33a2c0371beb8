/*
 * Answers GET requests for file: URLs from the local disk in the shape of an HTTP response. Read
 * refuses other methods, has LocalPath turn the URL into a path with curl's URL parser, and maps
 * each outcome of RegularFile to a result and a status.
 */
#include "engine/io/FileUrl.h"

#include "engine/io/RegularFile.h"

#include <curl/curl.h>

#include <memory>
#include <strings.h>

namespace vistrel {

bool FileUrl::Is(std::string_view url)
{
    // The length is tested first because a string_view need not end in a zero, and the comparison
    // could run past a shorter one.
    return url.size() >= 5 && strncasecmp(url.data(), "file:", 5) == 0;
}

std::optional<std::filesystem::path> FileUrl::LocalPath(const std::string& url)
{
    if (!Is(url))
        return std::nullopt;
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), curl_url_cleanup);
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    char* path = nullptr;
    // Decoding turns my%20file into "my file", the name as the disk has it.
    if (curl_url_get(parsed.get(), CURLUPART_PATH, &path, CURLU_URLDECODE) != CURLUE_OK || !path)
        return std::nullopt;
    std::filesystem::path file(path);
    // The path object above holds its own copy, so curl's string can go.
    curl_free(path);
    return file;
}

HttpResponse FileUrl::Read(const HttpRequest& request)
{
    const std::string what
        = (request.method == HttpMethod::Post ? "POST " : "GET ") + request.url + ": ";
    auto failure = [&what](HttpResult result, long status, const std::string& problem) {
        return HttpResponse{
            .result = result, .status = status, .body = {}, .error = what + problem};
    };
    // Status 0 marks failures that have no HTTP counterpart.
    if (request.method != HttpMethod::Get)
        return failure(HttpResult::ConnectionError, 0, "a file cannot take a POST");
    std::optional<std::filesystem::path> path = LocalPath(request.url);
    if (!path)
        return failure(HttpResult::ProtocolError, 404, "names no local file");
    FileBytes read = RegularFile::Read(*path, request.options.maxResponseBytes);
    switch (read.problem) {
    case FileProblem::None:
        break;
    case FileProblem::Missing:
    case FileProblem::Unreadable:
        return failure(HttpResult::ProtocolError, 404, "not found (" + read.error + ")");
    case FileProblem::NotRegular:
    case FileProblem::TooLarge:
        return failure(HttpResult::DataProcessingError, 0, read.error);
    }
    return {
        .result = HttpResult::Success, .status = 200, .body = std::move(read.bytes), .error = {}};
}

} // namespace vistrel
