#include "game/levels/LevelDownloads.h"

#include "framework/analytics/CustomAnalyticsShortcuts.h"
#include "framework/logging/ChannelLogger.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace vistrel {

namespace {

// 16,777,216 bytes, applied to each response separately and not to a batch as a whole.
constexpr std::uint64_t MaxFileBytes = 16ull * 1024 * 1024;

// Spelled out as ranges so the result does not depend on the locale. Bytes from 0x80 up are false,
// so a UTF-8 letter is escaped byte by byte: C3 A9 becomes %C3%A9.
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
        // Several causes can hold for one batch, so they are appended, each with its own "; " at
        // the end.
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

// "30 s", "250 ms"
std::string Seconds(std::chrono::milliseconds length)
{
    // Whole seconds only: 30000 gives "30 s", while 1500 stays "1500 ms" rather than being
    // rounded.
    if (length.count() % 1000 == 0)
        return std::to_string(length.count() / 1000) + " s";
    return std::to_string(length.count()) + " ms";
}

// Why one file did not come, named by its cause; a refused redirect says where it led.
std::string Describe(const std::string& path, const HttpResponse& response)
{
    // A protocol error with a status below 400, such as a redirect that was not followed, falls
    // through to the client's own error text, because the status alone would not explain it.
    if (response.result == HttpResult::ProtocolError && response.status >= 400)
        return path + " answered HTTP " + std::to_string(response.status);
    return path + " did not arrive: " + response.error;
}

// Whether the network has gone quiet: less than QuietBytes and no finished file for the
// configured time. Measured on the machine's time, like the deadline: a stepped run's
// frames do not hurry the network.
class QuietNetwork {
public:
    QuietNetwork(const Clock& clock, std::chrono::milliseconds after)
        : _clock(clock)
        , _after(std::chrono::duration<double>(after).count())
        , _since(clock.MachineTimeSinceStart())
    {
    }
    // The new state when it changed.
    std::optional<bool> Update(std::uint64_t received, size_t finished)
    {
        const double now = _clock.MachineTimeSinceStart();
        // The byte baseline moves only here, so a slow trickle adds up over frames: 300 bytes a
        // frame reaches 1024 on the fourth frame and restarts the wait.
        if (finished != _finished || received >= _received + LevelDownloads::QuietBytes) {
            _finished = finished;
            _received = received;
            _since = now;
            return Change(false);
        }
        return now - _since >= _after ? Change(true) : std::nullopt;
    }
    bool Waiting() const { return _waiting; }

private:
    std::optional<bool> Change(bool waiting)
    {
        // Repeated states give nothing, so the watcher hears each change once. The state starts as
        // not waiting, so a download that never goes quiet reports nothing.
        if (waiting == _waiting)
            return std::nullopt;
        _waiting = waiting;
        return waiting;
    }

    const Clock& _clock;
    double _after;
    double _since;
    std::uint64_t _received = 0;
    size_t _finished = 0;
    bool _waiting = false;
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
    // Url() simply joins base and path, so both places that set the base address must pass it
    // through WithFinalSlash.
    _settings.baseUrl = WithFinalSlash(std::move(_settings.baseUrl));
}

void LevelDownloads::SetBaseUrl(std::string url)
{
    _settings.baseUrl = WithFinalSlash(std::move(url));
}

// Strips all final slashes before adding one: "a//" and "a" both become "a/". An empty address
// stays empty.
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
    // The byte must be unsigned: a negative char would widen to a negative int and print as more
    // than two hex digits. As it is, a space becomes %20, which with its terminator exactly fills
    // the four-byte buffer.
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

HttpRequest LevelDownloads::Request(std::string_view path) const
{
    HttpRequest request;
    request.url = Url(path);
    request.redirects = {HttpRedirects::SameSchemeAndHost, _settings.redirectHosts};
    request.options = _settings.httpOptions;
    return request;
}

// An absolute moment, not a length: with the clock at 12.5 and a 30 s setting it gives 42.5.
// Changing the setting later does not move a deadline already handed out.
double LevelDownloads::BatchDeadline() const
{
    return _scheduler.GetClock().MachineTimeSinceStart()
        + std::chrono::duration<double>(_settings.batchDeadline).count();
}

bool LevelDownloads::Passed(double deadline) const
{
    return _scheduler.GetClock().MachineTimeSinceStart() >= deadline;
}

std::string LevelDownloads::DeadlineProblem(std::string_view when) const
{
    return "the batch's deadline of " + Seconds(_settings.batchDeadline) + " passed "
        + std::string(when);
}

// The paths are taken by value because the coroutine outlives the call expression and still reads
// them after its last wait.
Task<DownloadedFiles> LevelDownloads::DownloadFiles(std::vector<std::string> paths,
    float progressOffset, float progressTotal, double deadline, DownloadWatch watch)
{
    const size_t count = paths.size();
    DownloadedFiles got;
    got.files.resize(count);
    // An empty list counts as complete, with no report and no event; it also keeps the progress
    // division away from zero.
    if (count == 0)
        co_return got;
    // Silences both watchers; transfers, deadline and analytics go on as usual.
    const bool reporting = progressOffset != NoProgress;

    // The transfers live in this frame: a task destroyed while they run stops them.
    std::vector<std::optional<HttpResponse>> responses(count);
    size_t finished = 0;
    bool failed = false;
    // Declared after the variables its callbacks write to, so it is destroyed before them. Moving
    // it above them would let a transfer outlive what its callback refers to.
    std::vector<HttpTransfer> transfers;
    transfers.reserve(count);
    for (size_t index = 0; index < count; ++index) {
        transfers.push_back(_http.Start(
            Request(paths[index]), [&responses, &finished, &failed, index](HttpResponse response) {
                // Sticky: a later success must not clear an earlier failure. The response is
                // stored by index, so results keep the order of the paths whatever order they
                // arrive in.
                failed = failed || !response.Ok();
                responses[index] = std::move(response);
                ++finished;
            }));
    }

    QuietNetwork quiet(_scheduler.GetClock(), _settings.quietAfter);
    auto tellWaiting = [&](bool waiting) {
        if (reporting && watch.waiting)
            watch.waiting(waiting);
    };
    // With offset 0, total 0.1 and one of four files done, this reports 0.025.
    auto reportProgress = [&](size_t done) {
        if (reporting && watch.progress)
            watch.progress(progressOffset
                + progressTotal * static_cast<float>(done) / static_cast<float>(count));
    };
    size_t counted = 0;
    bool deadlinePassed = false;
    // Completion is tested before the deadline, so a batch whose last file came in during the
    // frame that crossed the deadline still succeeds.
    while (finished < count && !failed) {
        if (Passed(deadline)) {
            deadlinePassed = true;
            break;
        }
        co_await _scheduler.NextFrame();
        std::uint64_t received = 0;
        for (const HttpTransfer& transfer : transfers)
            received += transfer.Progress().received;
        // Must come before the skip below, because the quiet spells are precisely the frames in
        // which no file finishes.
        if (std::optional<bool> change = quiet.Update(received, finished))
            tellWaiting(*change);
        if (finished == counted)
            continue;
        counted = finished;
        reportProgress(counted);
    }
    // One failed file fails the batch: the rest would only cost the player's data. What
    // already came is kept for the caller. The last started go first: those still queued
    // are gone before a running one frees its place, so none of them starts in it.
    for (auto transfer = transfers.rbegin(); transfer != transfers.rend(); ++transfer)
        transfer->Release();
    // Closes a waiting report still open, so the watcher is not left believing the game waits for
    // the network.
    if (quiet.Waiting())
        tellWaiting(false);
    if (counted < count)
        reportProgress(count);

    Outcome outcome;
    size_t arrived = 0;
    for (size_t index = 0; index < count; ++index) {
        // The comma follows the position in the request: for a, b, c with c failing, the succeeded
        // list is "a,b,".
        const std::string listed = paths[index] + (index + 1 < count ? "," : "");
        if (!responses[index]) {
            // Stopped: by the deadline it failed to beat; after another file's failure it
            // was never given the chance, so it is no outcome of its own.
            if (deadlinePassed) {
                outcome.failed += listed;
                outcome.connection = true;
            }
            continue;
        }
        HttpResponse& response = *responses[index];
        if (response.Ok()) {
            outcome.succeeded += listed;
            got.files[index] = std::move(response.body);
            ++arrived;
            continue;
        }
        outcome.failed += listed;
        // Keeps the first failure in path order, which need not be the first in time.
        if (got.problem.empty())
            got.problem = Describe(paths[index], response);
        switch (response.result) {
        case HttpResult::ProtocolError:
            outcome.protocol = true;
            if (response.status == 404)
                got.notFound.push_back(index);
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
    // Files stopped by the deadline set no problem in the loop above, so without this text
    // Complete() would be true with entries missing. It waits for the loop because it quotes the
    // number that arrived: "... passed with 3 of 10 files from the level store in".
    if (deadlinePassed)
        got.problem = DeadlineProblem("with " + std::to_string(arrived) + " of "
            + std::to_string(count) + " files from the level store in");

    const std::string name(EventName);
    if (!outcome.succeeded.empty())
        CustomAnalyticsShortcuts::LogEvent(
            name, {{"status", "success"}, {"download_paths", outcome.succeeded}});
    if (!outcome.failed.empty())
        CustomAnalyticsShortcuts::LogEvent(name,
            {{"status", "failed"}, {"download_paths", outcome.failed},
                {"fail_reason", outcome.Reason()}});
    co_return got;
}

Task<std::optional<LevelDownloads::Files>> LevelDownloads::DownloadMultipleFiles(
    std::vector<std::string> paths, float progressOffset, float progressTotal,
    std::function<void(float)> report)
{
    DownloadedFiles got = co_await DownloadFiles(std::move(paths), progressOffset, progressTotal,
        BatchDeadline(), {.progress = std::move(report), .waiting = {}});
    if (!got.Complete()) {
        VistrelLogger::Warn(got.problem, {"LevelDownloads"});
        co_return std::nullopt;
    }
    // An empty problem means that every response came and was Ok, so each optional below holds a
    // value and can be dereferenced unchecked.
    Files files;
    files.reserve(got.files.size());
    for (auto& file : got.files)
        files.push_back(std::move(*file));
    co_return files;
}

Task<bool> LevelDownloads::Lacks(std::string path)
{
    HttpResponse response = co_await _http.Send(Request(path));
    // Both conditions are needed: a lost connection or a server error says nothing about whether
    // the file exists, so it gives false.
    const bool missing = response.result == HttpResult::ProtocolError && response.status == 404;
    co_return missing;
}

Task<Result<int>> LevelDownloads::ReadLevelCount()
{
    const std::string url = Url("index.json");
    HttpResponse response = co_await _http.Send(Request("index.json"));
    if (!response.Ok())
        co_return Error{response.error};
    // The final false turns exceptions off; malformed text comes back as a discarded value, caught
    // on the next line.
    nlohmann::json index = nlohmann::json::parse(response.Text(), nullptr, false);
    if (index.is_discarded() || !index.is_object())
        co_return Error{url + " is not a JSON object"};
    auto found = index.find("count");
    // The JSON type must be an integer: 5.0 and "5" are both refused here, while -3 passes and is
    // refused by the range check.
    if (found == index.end() || !found->is_number_integer())
        co_return Error{url + " has no whole \"count\""};
    // Read in 64 bits and checked before narrowing: 4294967297 cut to 32 bits would become 1 and
    // look valid. After the check the cast to int loses nothing.
    const auto value = found->get<int64_t>();
    if (!IsLevelCount(value))
        co_return Error{url + " has count " + std::to_string(value) + "; it must be from 1 to "
            + std::to_string(MaxLevelCount)};
    co_return static_cast<int>(value);
}

} // namespace vistrel
