#include "game/levels/LevelDownloads.h"

#include "framework/analytics/CustomAnalyticsShortcuts.h"
#include "framework/logging/ChannelLogger.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace vistrel {

namespace {

constexpr std::uint64_t MaxFileBytes = 16ull * 1024 * 1024;

bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
        || c == '.' || c == '_' || c == '~';
}

// Every file that did not come, joined as the analytics event lists them.
struct Outcome {
    std::string succeeded;
    std::string failed;
    bool connection = false;
    bool protocol = false;
    bool dataProcessing = false;

    std::string Reason() const
    {
        std::string reason;
        if (connection)
            reason += "connection_error; ";
        if (protocol)
            reason += "protocol_error; ";
        if (dataProcessing)
            reason += "data_processing__error; ";
        return reason;
    }
};

} // namespace

HttpOptions LevelStoreSettings::DefaultHttpOptions()
{
    HttpOptions options;
    options.timeout = std::chrono::seconds(30);
    options.connectTimeout = std::chrono::seconds(10);
    options.maxResponseBytes = MaxFileBytes;
    return options;
}

LevelDownloads::LevelDownloads(HttpClient& http, Scheduler& scheduler, LevelStoreSettings settings)
    : _http(http)
    , _scheduler(scheduler)
    , _settings(std::move(settings))
{
    _settings.baseUrl = WithFinalSlash(std::move(_settings.baseUrl));
}

void LevelDownloads::SetBaseUrl(std::string url)
{
    _settings.baseUrl = WithFinalSlash(std::move(url));
}

std::string LevelDownloads::WithFinalSlash(std::string url)
{
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    if (!url.empty())
        url += '/';
    return url;
}

std::string LevelDownloads::FolderUrl(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    if (error)
        absolute = folder;
    std::string url = "file://";
    for (unsigned char c : absolute.generic_string()) {
        if (IsUnreserved(c) || c == '/') {
            url += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            url += escaped;
        }
    }
    return WithFinalSlash(std::move(url));
}

Task<std::optional<LevelDownloads::Files>> LevelDownloads::DownloadMultipleFiles(
    std::vector<std::string> paths, float progressOffset, float progressTotal,
    std::function<void(float)> report)
{
    const size_t count = paths.size();
    if (count == 0)
        co_return Files{};

    // The transfers live in this frame: a task destroyed while they run stops them.
    std::vector<std::optional<HttpResponse>> responses(count);
    size_t finished = 0;
    std::vector<HttpTransfer> transfers;
    transfers.reserve(count);
    for (size_t index = 0; index < count; ++index) {
        HttpRequest request;
        request.url = Url(paths[index]);
        request.options = _settings.httpOptions;
        transfers.push_back(
            _http.Start(std::move(request), [&responses, &finished, index](HttpResponse response) {
                responses[index] = std::move(response);
                ++finished;
            }));
    }

    size_t counted = 0;
    while (counted < count) {
        co_await _scheduler.NextFrame();
        if (finished == counted)
            continue;
        counted = finished;
        if (progressOffset != NoProgress && report)
            report(progressOffset
                + progressTotal * static_cast<float>(counted) / static_cast<float>(count));
    }

    Outcome outcome;
    for (size_t index = 0; index < count; ++index) {
        const HttpResponse& response = *responses[index];
        std::string listed = paths[index] + (index + 1 < count ? "," : "");
        if (response.Ok()) {
            outcome.succeeded += listed;
            continue;
        }
        outcome.failed += listed;
        switch (response.result) {
        case HttpResult::ProtocolError:
            outcome.protocol = true;
            break;
        case HttpResult::DataProcessingError:
            outcome.dataProcessing = true;
            break;
        default:
            // Refused, reset, timed out, or stopped before it ended: the file never came.
            outcome.connection = true;
            break;
        }
        VistrelLogger::Warn(response.error, {"LevelDownloads"});
    }
    const std::string name(EventName);
    if (!outcome.succeeded.empty())
        CustomAnalyticsShortcuts::LogEvent(
            name, {{"status", "success"}, {"download_paths", outcome.succeeded}});
    if (!outcome.failed.empty()) {
        CustomAnalyticsShortcuts::LogEvent(name,
            {{"status", "failed"}, {"download_paths", outcome.failed},
                {"fail_reason", outcome.Reason()}});
        co_return std::nullopt;
    }

    Files files;
    files.reserve(count);
    for (auto& response : responses)
        files.push_back(std::move(response->body));
    co_return files;
}

Task<Result<int>> LevelDownloads::ReadLevelCount()
{
    const std::string url = Url("index.json");
    HttpResponse response = co_await _http.Get(url, _settings.httpOptions);
    if (!response.Ok())
        co_return Error{response.error};
    nlohmann::json index = nlohmann::json::parse(response.Text(), nullptr, false);
    if (index.is_discarded() || !index.is_object())
        co_return Error{url + " is not a JSON object"};
    auto found = index.find("count");
    if (found == index.end() || !found->is_number_integer())
        co_return Error{url + " has no whole \"count\""};
    const auto value = found->get<int64_t>();
    if (!IsLevelCount(value))
        co_return Error{url + " has count " + std::to_string(value) + "; it must be from 1 to "
            + std::to_string(MaxLevelCount)};
    co_return static_cast<int>(value);
}

} // namespace vistrel
