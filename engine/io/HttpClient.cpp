#include "engine/io/HttpClient.h"

#include "engine/io/HttpTransferThread.h"

#include <curl/curl.h>

#include <algorithm>
#include <strings.h>

namespace vistrel {

namespace detail {

// One transfer from Start to the delivery of its response, as the main thread sees it.
// The client owns it while the transfer runs or waits to be reported; handles only watch
// it. The worker never touches it: it has the job.
struct HttpTransferState {
    // Pending: with the worker. Ended: its response waits for Poll. Gone: reported,
    // released, or its client was destroyed.
    enum class Phase { Pending, Ended, Gone };

    HttpClient* client = nullptr;
    // Start order, so that transfers cancelled together report in that order.
    std::uint64_t sequence = 0;
    std::shared_ptr<HttpJob> job;
    Phase phase = Phase::Pending;
    HttpClient::Callback onComplete;
    std::shared_ptr<HttpProgress> progress;
    HttpResponse response;
};

} // namespace detail

namespace {

using State = detail::HttpTransferState;

// curl_global_init must run once per process before anything else of curl's, and is not
// thread-safe; a function-local static gives both. It is never undone: a cleanup at exit
// could run while a static object still owns a client.
bool InitializeCurlOnce()
{
    static const bool initialized = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return initialized;
}

std::string HostKey(const std::string& url)
{
    std::string key;
    CURLU* parsed = curl_url();
    if (!parsed)
        return key;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        char* port = nullptr;
        if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK
            && curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK
            && curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK)
            key = std::string(scheme) + "://" + host + ":" + port;
        curl_free(scheme);
        curl_free(host);
        curl_free(port);
    }
    curl_url_cleanup(parsed);
    return key;
}

// The response a cancelled transfer reports in the next Poll.
void EndAsCancelled(State& state)
{
    const HttpRequest& request = state.job->request;
    state.phase = State::Phase::Ended;
    state.response.result = HttpResult::Cancelled;
    state.response.error
        = (request.method == HttpMethod::Post ? "POST " : "GET ") + request.url + ": cancelled";
}

void CopyProgress(const detail::HttpJob& job, HttpProgress& progress)
{
    progress.received = job.received.load(std::memory_order_relaxed);
    progress.expected = job.expected.load(std::memory_order_relaxed);
}

} // namespace

// ============================================================================
// HttpTransfer
// ============================================================================

HttpTransfer::HttpTransfer(
    std::weak_ptr<detail::HttpTransferState> state, std::shared_ptr<const HttpProgress> progress)
    : _state(std::move(state))
    , _progress(std::move(progress))
{
}

HttpTransfer& HttpTransfer::operator=(HttpTransfer&& other) noexcept
{
    if (this != &other) {
        Release();
        _state = std::move(other._state);
        _progress = std::move(other._progress);
    }
    return *this;
}

void HttpTransfer::Cancel()
{
    if (auto state = _state.lock(); state && state->client)
        state->client->Cancel(state);
}

void HttpTransfer::Release()
{
    if (auto state = _state.lock(); state && state->client)
        state->client->Release(state);
    _state.reset();
}

void HttpTransfer::Detach()
{
    _state.reset();
}

bool HttpTransfer::Active() const
{
    auto state = _state.lock();
    return state && state->phase == State::Phase::Pending;
}

HttpProgress HttpTransfer::Progress() const
{
    return _progress ? *_progress : HttpProgress{};
}

// ============================================================================
// Starting and stopping
// ============================================================================

HttpClient::HttpClient(HttpClientSettings settings)
{
    settings.maxTransfersPerHost = std::max<size_t>(settings.maxTransfersPerHost, 1);
    // Without curl the worker runs no thread and fails every transfer.
    (void)InitializeCurlOnce();
    _worker = std::make_unique<detail::HttpTransferThread>(std::move(settings));
}

HttpClient::~HttpClient()
{
    // The worker first: once it is gone nothing can finish any more. One stuck where no
    // stop reaches it is given StopWait and then let go to end by itself, or with the
    // process, so that quitting never waits on a host lookup or a hung disk.
    if (!_worker->Stop(StopWait))
        (void)_worker.release();
    _worker.reset();
    // Take everything out next: destroying a callback may destroy handles, which must
    // then find a client that no longer knows them.
    auto transfers = std::move(_transfers);
    auto ended = std::move(_ended);
    for (auto& [job, state] : transfers) {
        state->client = nullptr;
        state->phase = State::Phase::Gone;
    }
    ended.clear();
    transfers.clear();
}

HttpTransfer HttpClient::Start(HttpRequest request, Callback onComplete)
{
    auto state = std::make_shared<State>();
    state->client = this;
    state->sequence = _nextSequence++;
    // The figures the game reads stay on this thread; the worker keeps its own.
    state->progress = request.options.progress ? std::move(request.options.progress)
                                               : std::make_shared<HttpProgress>();
    request.options.progress = nullptr;
    *state->progress = {};
    state->onComplete = std::move(onComplete);

    auto job = std::make_shared<detail::HttpJob>();
    if (strncasecmp(request.url.c_str(), "file:", 5) != 0)
        job->hostKey = HostKey(request.url);
    job->request = std::move(request);
    state->job = job;
    _transfers.emplace(job.get(), state);
    _worker->Add(std::move(job));
    return HttpTransfer(state, state->progress);
}

HttpClient::Awaiter HttpClient::Send(HttpRequest request)
{
    return Awaiter(*this, std::move(request));
}

Task<HttpResponse> HttpClient::Get(std::string url, HttpOptions options)
{
    HttpRequest request;
    request.url = std::move(url);
    request.options = std::move(options);
    co_return co_await Send(std::move(request));
}

Task<HttpResponse> HttpClient::PostJson(
    std::string url, std::string json, HttpHeaders headers, HttpOptions options)
{
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = std::move(url);
    request.body = std::move(json);
    bool hasType = std::any_of(headers.begin(), headers.end(),
        [](const auto& header) { return strcasecmp(header.first.c_str(), "Content-Type") == 0; });
    if (!hasType)
        request.headers.emplace_back("Content-Type", "application/json");
    for (auto& header : headers)
        request.headers.push_back(std::move(header));
    request.options = std::move(options);
    co_return co_await Send(std::move(request));
}

void HttpClient::Cancel(const std::shared_ptr<State>& state)
{
    if (state->phase != State::Phase::Pending)
        return;
    EndAsCancelled(*state);
    _ended.push_back(state);
    _worker->Remove({state->job});
}

void HttpClient::Release(const std::shared_ptr<State>& state)
{
    // Dropping the callback may destroy what it captured, handles included; the lists
    // are looked at only afterwards.
    state->onComplete = nullptr;
    switch (state->phase) {
    case State::Phase::Pending:
        _worker->Remove({state->job});
        break;
    case State::Phase::Ended:
        std::erase(_ended, state);
        break;
    case State::Phase::Gone:
        break;
    }
    state->phase = State::Phase::Gone;
    _transfers.erase(state->job.get());
}

void HttpClient::CancelAll()
{
    std::vector<std::shared_ptr<State>> pending;
    for (auto& [job, state] : _transfers)
        if (state->phase == State::Phase::Pending)
            pending.push_back(state);
    std::sort(pending.begin(), pending.end(),
        [](const auto& a, const auto& b) { return a->sequence < b->sequence; });
    // One step for the worker, so that no waiting transfer starts in a place just freed.
    std::vector<std::shared_ptr<detail::HttpJob>> jobs;
    for (auto& state : pending) {
        EndAsCancelled(*state);
        _ended.push_back(state);
        jobs.push_back(state->job);
    }
    _worker->Remove(std::move(jobs));
}

size_t HttpClient::ActiveCount() const
{
    return _transfers.size();
}

// ============================================================================
// Polling
// ============================================================================

void HttpClient::Poll()
{
    // A callback that pumps the client itself gets nothing: the outer Poll is still
    // delivering.
    if (_polling)
        return;
    _polling = true;
    struct PollingEnds {
        bool& polling;
        ~PollingEnds() { polling = false; }
    } pollingEnds{_polling};

    std::vector<std::shared_ptr<State>> ended = std::exchange(_ended, {});
    for (auto& finished : _worker->TakeFinished()) {
        // A transfer cancelled or released after it finished is not reported again.
        auto found = _transfers.find(finished.job.get());
        if (found == _transfers.end() || found->second->phase != State::Phase::Pending)
            continue;
        std::shared_ptr<State> state = found->second;
        state->phase = State::Phase::Ended;
        state->response = std::move(finished.response);
        CopyProgress(*state->job, *state->progress);
        ended.push_back(std::move(state));
    }
    for (auto& [job, state] : _transfers)
        if (state->phase == State::Phase::Pending)
            CopyProgress(*job, *state->progress);
    for (auto& state : ended) {
        state->phase = State::Phase::Gone;
        _transfers.erase(state->job.get());
    }
    // The callbacks may start and stop transfers as they like.
    for (auto& state : ended) {
        // Taken out before the call, so a callback that destroys its own handle does not
        // destroy itself while it runs; one whose handle went earlier in this loop is
        // empty and skipped.
        Callback onComplete = std::exchange(state->onComplete, nullptr);
        if (onComplete)
            onComplete(std::move(state->response));
    }
}

void HttpClient::WaitForActivity(std::chrono::milliseconds limit)
{
    if (_transfers.empty() || !_ended.empty())
        return;
    _worker->WaitForFinished(limit);
}

} // namespace vistrel
