#include "engine/io/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <limits>
#include <strings.h>

namespace vistrel {

namespace detail {

// One transfer from Start to the delivery of its response. The client owns it while it
// is queued, running or waiting to be reported; handles only watch it.
struct HttpTransferState {
    enum class Phase { Queued, Running, Ended };

    HttpClient* client = nullptr;
    // Start order, so that transfers cancelled together report in that order.
    std::uint64_t sequence = 0;
    HttpRequest request;
    // scheme://host:port, the unit the per-host limit counts; empty for file:// URLs.
    std::string hostKey;
    Phase phase = Phase::Queued;
    HttpClient::Callback onComplete;
    std::shared_ptr<HttpProgress> progress;

    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::vector<std::uint8_t> body;
    bool overLimit = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    HttpResponse response;
};

} // namespace detail

namespace {

using State = detail::HttpTransferState;

CURLM* Multi(void* multi)
{
    return static_cast<CURLM*>(multi);
}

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

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    size_t length = std::char_traits<char>::length(prefix);
    return text.size() >= length && strncasecmp(text.c_str(), prefix, length) == 0;
}

std::string Describe(const HttpRequest& request)
{
    return (request.method == HttpMethod::Post ? "POST " : "GET ") + request.url;
}

size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    auto& state = *static_cast<State*>(user);
    size_t bytes = size * count;
    if (state.body.size() + bytes > state.request.options.maxResponseBytes) {
        // Any count other than `bytes` makes curl stop with CURLE_WRITE_ERROR.
        state.overLimit = true;
        return 0;
    }
    auto* first = reinterpret_cast<const std::uint8_t*>(data);
    state.body.insert(state.body.end(), first, first + bytes);
    return bytes;
}

int UpdateProgress(
    void* user, curl_off_t downloadTotal, curl_off_t downloadNow, curl_off_t, curl_off_t)
{
    auto& progress = *static_cast<State*>(user)->progress;
    progress.received = static_cast<std::uint64_t>(std::max<curl_off_t>(downloadNow, 0));
    progress.expected = static_cast<std::uint64_t>(std::max<curl_off_t>(downloadTotal, 0));
    return 0;
}

long Milliseconds(std::chrono::milliseconds duration)
{
    auto count = std::max<std::chrono::milliseconds::rep>(duration.count(), 0);
    return static_cast<long>(
        std::min<std::chrono::milliseconds::rep>(count, std::numeric_limits<long>::max()));
}

HttpResponse Failure(HttpResult result, long status, std::string error)
{
    HttpResponse response;
    response.result = result;
    response.status = status;
    response.error = std::move(error);
    return response;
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
    return state && state->phase != State::Phase::Ended;
}

HttpProgress HttpTransfer::Progress() const
{
    return _progress ? *_progress : HttpProgress{};
}

// ============================================================================
// Starting and stopping
// ============================================================================

HttpClient::HttpClient(HttpClientSettings settings)
    : _settings(std::move(settings))
{
    _settings.maxTransfersPerHost = std::max<size_t>(_settings.maxTransfersPerHost, 1);
    if (!InitializeCurlOnce())
        return;
    _multi = curl_multi_init();
    if (_multi)
        curl_multi_setopt(Multi(_multi), CURLMOPT_MAX_HOST_CONNECTIONS,
            static_cast<long>(_settings.maxTransfersPerHost));
}

HttpClient::~HttpClient()
{
    // Take everything out first: destroying a callback may destroy handles, which must
    // then find a client that no longer knows them.
    auto queued = std::move(_queued);
    auto running = std::move(_running);
    auto ended = std::move(_ended);
    for (auto& [pointer, state] : running) {
        curl_multi_remove_handle(Multi(_multi), state->easy);
        curl_easy_cleanup(state->easy);
        curl_slist_free_all(state->headerList);
        state->easy = nullptr;
        state->headerList = nullptr;
    }
    for (auto* list : {&queued, &ended})
        for (auto& state : *list)
            state->client = nullptr;
    for (auto& [pointer, state] : running)
        state->client = nullptr;
    queued.clear();
    running.clear();
    ended.clear();
    if (_multi)
        curl_multi_cleanup(Multi(_multi));
}

HttpTransfer HttpClient::Start(HttpRequest request, Callback onComplete)
{
    auto state = std::make_shared<State>();
    state->client = this;
    state->sequence = _nextSequence++;
    state->progress
        = request.options.progress ? request.options.progress : std::make_shared<HttpProgress>();
    *state->progress = {};
    if (!StartsWithNoCase(request.url, "file:"))
        state->hostKey = HostKey(request.url);
    state->request = std::move(request);
    state->onComplete = std::move(onComplete);
    _queued.push_back(state);
    StartQueued();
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

void HttpClient::StartQueued()
{
    // In start order; a transfer whose host is busy keeps its place for the next round.
    for (size_t i = 0; i < _queued.size();) {
        const std::string& host = _queued[i]->hostKey;
        if (!host.empty() && _runningPerHost[host] >= _settings.maxTransfersPerHost) {
            ++i;
            continue;
        }
        auto state = _queued[i];
        _queued.erase(_queued.begin() + static_cast<std::ptrdiff_t>(i));
        Launch(state);
    }
}

void HttpClient::Launch(const std::shared_ptr<State>& state)
{
    const HttpRequest& request = state->request;
    CURL* easy = _multi ? curl_easy_init() : nullptr;
    if (!easy) {
        Finish(state,
            Failure(HttpResult::ConnectionError, 0, Describe(request) + ": curl is unavailable"));
        return;
    }
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, state.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, state->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, _settings.userAgent.c_str());

    // Only what the game needs: a level store or configuration may come from anywhere,
    // and a redirect must not turn into a read of a local file.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, MaxRedirects);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Wait for an HTTP/2 connection to the host rather than open more beside it.
    if (StartsWithNoCase(request.url, "https:"))
        curl_easy_setopt(easy, CURLOPT_PIPEWAIT, 1L);
    // Every encoding this curl can decode; the size limit counts decoded bytes.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");

    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(request.options.timeout));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(request.options.connectTimeout));
    // Refuses an announced size over the limit before the body comes; WriteBody catches
    // bodies without one.
    auto limit = std::min<std::uint64_t>(
        request.options.maxResponseBytes, std::numeric_limits<curl_off_t>::max());
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limit));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, state.get());
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, UpdateProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, state.get());

    for (const auto& [name, value] : request.headers) {
        // "Name;" is how curl sends a header with an empty value.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        state->headerList = curl_slist_append(state->headerList, line.c_str());
    }
    if (request.method == HttpMethod::Post) {
        // Send the body at once instead of waiting for a 100 Continue first.
        state->headerList = curl_slist_append(state->headerList, "Expect:");
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(
            easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    if (state->headerList)
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, state->headerList);

    if (curl_multi_add_handle(Multi(_multi), easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        curl_slist_free_all(std::exchange(state->headerList, nullptr));
        Finish(state,
            Failure(HttpResult::ConnectionError, 0, Describe(request) + ": could not start"));
        return;
    }
    state->easy = easy;
    state->phase = State::Phase::Running;
    _running.emplace(state.get(), state);
    if (!state->hostKey.empty())
        ++_runningPerHost[state->hostKey];
}

void HttpClient::StopRunning(State& state)
{
    curl_multi_remove_handle(Multi(_multi), state.easy);
    curl_easy_cleanup(state.easy);
    curl_slist_free_all(state.headerList);
    state.easy = nullptr;
    state.headerList = nullptr;
    if (!state.hostKey.empty()) {
        auto count = _runningPerHost.find(state.hostKey);
        if (count != _runningPerHost.end() && --count->second == 0)
            _runningPerHost.erase(count);
    }
    // Last: this may drop the client's reference to the state.
    _running.erase(&state);
}

void HttpClient::Finish(const std::shared_ptr<State>& state, HttpResponse response)
{
    state->phase = State::Phase::Ended;
    state->response = std::move(response);
    _ended.push_back(state);
}

void HttpClient::Cancel(const std::shared_ptr<State>& state)
{
    if (state->phase == State::Phase::Ended)
        return;
    if (state->phase == State::Phase::Queued)
        std::erase(_queued, state);
    else
        StopRunning(*state);
    state->body.clear();
    Finish(state, Failure(HttpResult::Cancelled, 0, Describe(state->request) + ": cancelled"));
    StartQueued();
}

void HttpClient::Release(const std::shared_ptr<State>& state)
{
    // Dropping the callback may destroy what it captured, handles included; the lists
    // are looked at only afterwards.
    state->onComplete = nullptr;
    switch (state->phase) {
    case State::Phase::Queued:
        std::erase(_queued, state);
        break;
    case State::Phase::Running:
        StopRunning(*state);
        StartQueued();
        break;
    case State::Phase::Ended:
        std::erase(_ended, state);
        break;
    }
    state->phase = State::Phase::Ended;
}

void HttpClient::CancelAll()
{
    // Queued ones first, so that the running ones' places do not go to them.
    auto queued = _queued;
    for (auto& state : queued)
        Cancel(state);
    std::vector<std::shared_ptr<State>> running;
    for (auto& [pointer, state] : _running)
        running.push_back(state);
    std::sort(running.begin(), running.end(),
        [](const auto& a, const auto& b) { return a->sequence < b->sequence; });
    for (auto& state : running)
        Cancel(state);
}

size_t HttpClient::ActiveCount() const
{
    return _queued.size() + _running.size() + _ended.size();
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
    if (_multi && !_running.empty()) {
        int running = 0;
        curl_multi_perform(Multi(_multi), &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(Multi(_multi), &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            // The message dies with its handle: read it first.
            CURLcode code = message->data.result;
            char* pointer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &pointer);
            auto found = _running.find(reinterpret_cast<State*>(pointer));
            if (found == _running.end())
                continue;
            std::shared_ptr<State> state = found->second;
            state->response = Completed(*state, code);
            StopRunning(*state);
            state->phase = State::Phase::Ended;
            ended.push_back(std::move(state));
        }
    }
    // The multi handle's bookkeeping is done: freed places go to queued transfers, and
    // the callbacks below may start and stop transfers as they like.
    StartQueued();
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
    if (!_multi || _running.empty() || !_ended.empty())
        return;
    curl_multi_poll(Multi(_multi), nullptr, 0, static_cast<int>(Milliseconds(limit)), nullptr);
}

// ============================================================================
// Results
// ============================================================================

HttpResponse HttpClient::Completed(State& state, int curlCode)
{
    auto code = static_cast<CURLcode>(curlCode);
    const HttpOptions& options = state.request.options;
    CURL* easy = state.easy;

    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    char* scheme = nullptr;
    curl_easy_getinfo(easy, CURLINFO_SCHEME, &scheme);
    bool isFile = scheme && strcasecmp(scheme, "file") == 0;

    curl_off_t received = 0;
    curl_off_t expected = -1;
    curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &received);
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
    state.progress->received = static_cast<std::uint64_t>(std::max<curl_off_t>(received, 0));
    if (expected > 0)
        state.progress->expected = static_cast<std::uint64_t>(expected);
    else if (code == CURLE_OK)
        state.progress->expected = state.progress->received;

    std::string what = Describe(state.request) + ": ";
    std::string detail = state.errorBuffer[0] ? state.errorBuffer : curl_easy_strerror(code);
    auto fail = [&](HttpResult result, long failStatus, const std::string& text) {
        state.body.clear();
        return Failure(result, failStatus, what + text + " (" + detail + ")");
    };

    if (code == CURLE_OK) {
        HttpResponse response;
        response.status = isFile ? 200 : status;
        response.body = std::move(state.body);
        if (response.status >= 400) {
            response.result = HttpResult::ProtocolError;
            response.error = what + "HTTP status " + std::to_string(response.status);
        } else {
            response.result = HttpResult::Success;
        }
        return response;
    }

    switch (code) {
    case CURLE_FILE_COULDNT_READ_FILE:
    case CURLE_REMOTE_FILE_NOT_FOUND:
        return fail(HttpResult::ProtocolError, 404, "not found");
    case CURLE_TOO_MANY_REDIRECTS:
        return fail(HttpResult::ProtocolError, status,
            "more than " + std::to_string(MaxRedirects) + " redirects");
    case CURLE_WRITE_ERROR:
    case CURLE_FILESIZE_EXCEEDED:
        if (state.overLimit || code == CURLE_FILESIZE_EXCEEDED)
            return fail(HttpResult::DataProcessingError, status,
                "response larger than the limit of " + std::to_string(options.maxResponseBytes)
                    + " bytes");
        return fail(HttpResult::DataProcessingError, status, "could not store the response");
    case CURLE_BAD_CONTENT_ENCODING:
        return fail(HttpResult::DataProcessingError, status, "badly encoded response");
    case CURLE_OUT_OF_MEMORY:
        return fail(HttpResult::DataProcessingError, status, "out of memory");
    case CURLE_OPERATION_TIMEDOUT: {
        // Whichever limit is shorter fires first; the connect limit can only have fired
        // before the total one.
        long total = Milliseconds(options.timeout);
        long connect = Milliseconds(options.connectTimeout);
        curl_off_t elapsedMicroseconds = 0;
        curl_easy_getinfo(easy, CURLINFO_TOTAL_TIME_T, &elapsedMicroseconds);
        long elapsed = static_cast<long>(elapsedMicroseconds / 1000);
        bool connectFired = connect > 0 && (total == 0 || (connect < total && elapsed < total));
        if (connectFired)
            return fail(HttpResult::ConnectionError, status,
                "could not connect within " + std::to_string(connect) + " ms");
        return fail(HttpResult::ConnectionError, status,
            "timed out after " + std::to_string(total) + " ms");
    }
    case CURLE_COULDNT_RESOLVE_HOST:
        return fail(HttpResult::ConnectionError, status, "could not resolve the host");
    case CURLE_COULDNT_CONNECT:
        return fail(HttpResult::ConnectionError, status, "could not connect");
    case CURLE_PARTIAL_FILE:
        return fail(HttpResult::ConnectionError, status, "the body was cut short");
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
        return fail(HttpResult::ConnectionError, status, "the connection broke");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
        return fail(HttpResult::ConnectionError, status, "TLS failed");
    case CURLE_UNSUPPORTED_PROTOCOL:
        return fail(HttpResult::ConnectionError, status, "protocol not allowed");
    default:
        return fail(HttpResult::ConnectionError, status, "transfer failed");
    }
}

} // namespace vistrel
