#include "engine/io/HttpTransferThread.h"

#include "engine/io/FileUrl.h"

#include <openssl/x509_vfy.h>

#include <algorithm>
#include <limits>
#include <strings.h>

namespace vistrel::detail {

namespace {

// How long the thread sleeps when nothing runs; a new job or a stop wakes it at once.
constexpr int IdleMilliseconds = 1000;

// Compares only as many characters as the prefix has: "HTTPS:" at the start of a URL matches
// "https:", and a text shorter than the prefix does not match.
bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    size_t length = std::char_traits<char>::length(prefix);
    return text.size() >= length && strncasecmp(text.c_str(), prefix, length) == 0;
}

// Error texts start with this, so that a log line tells which request failed.
std::string Describe(const HttpRequest& request)
{
    return (request.method == HttpMethod::Post ? "POST " : "GET ") + request.url;
}

// curl hands over the body in pieces, on the worker thread. A piece that would pass the limit is
// refused whole: with a limit of 100 bytes and 90 stored, 10 more fit, while 11 end the transfer.
size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    auto& job = *static_cast<HttpJob*>(user);
    size_t bytes = size * count;
    if (job.body.size() + bytes > job.request.options.maxResponseBytes) {
        // Any count other than `bytes` makes curl stop with CURLE_WRITE_ERROR.
        job.overLimit = true;
        return 0;
    }
    auto* first = reinterpret_cast<const std::uint8_t*>(data);
    job.body.insert(job.body.end(), first, first + bytes);
    return bytes;
}

// Copies curl's download figures into the job's atomics, which the main thread reads while the
// transfer runs. Relaxed order is enough, as the figures guard no other data. curl gives a total
// of 0 while the size is unknown.
int UpdateProgress(
    void* user, curl_off_t downloadTotal, curl_off_t downloadNow, curl_off_t, curl_off_t)
{
    auto& job = *static_cast<HttpJob*>(user);
    job.received.store(static_cast<std::uint64_t>(std::max<curl_off_t>(downloadNow, 0)),
        std::memory_order_relaxed);
    job.expected.store(static_cast<std::uint64_t>(std::max<curl_off_t>(downloadTotal, 0)),
        std::memory_order_relaxed);
    // Zero lets the transfer go on; a value such as 1 would make curl abort it.
    return 0;
}

// Called once a connection stands (after the TLS handshake) and a request is about to go.
int NoteConnected(void* user, char*, char*, int, int)
{
    // Completed reads this to tell a time-out while connecting from a later one.
    static_cast<HttpJob*>(user)->connected = true;
    return CURL_PREREQFUNC_OK;
}

// Fits a duration into the long that curl's options take. A negative one becomes 0, and where long
// has 32 bits a larger count stops at its maximum instead of wrapping.
long Milliseconds(std::chrono::milliseconds duration)
{
    auto count = std::max<std::chrono::milliseconds::rep>(duration.count(), 0);
    return static_cast<long>(
        std::min<std::chrono::milliseconds::rep>(count, std::numeric_limits<long>::max()));
}

// The request's headers; for a hop to another host without its credentials
// (Authorization, Cookie), which curl too keeps from the hosts a redirect leads to.
curl_slist* HeaderList(const HttpRequest& request, bool credentials)
{
    curl_slist* list = nullptr;
    for (const auto& [name, value] : request.headers) {
        if (!credentials
            && (strcasecmp(name.c_str(), "Authorization") == 0
                || strcasecmp(name.c_str(), "Cookie") == 0))
            continue;
        // "Name;" is how curl sends a header with an empty value.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        list = curl_slist_append(list, line.c_str());
    }
    // Send a POST's body at once instead of waiting for a 100 Continue first.
    if (request.method == HttpMethod::Post)
        list = curl_slist_append(list, "Expect:");
    return list;
}

HttpResponse Failure(HttpResult result, long status, std::string error)
{
    HttpResponse response;
    response.result = result;
    response.status = status;
    response.error = std::move(error);
    return response;
}

// Why a certificate was refused, from OpenSSL's verdict on the chain. curl checks the
// host name itself, before it reads that verdict, and leaves it at "unspecified" when
// the name was wrong.
std::string CertificateProblem(long verdict)
{
    switch (verdict) {
    // X509_V_OK belongs here too: the caller asks only after verification has failed, so a chain
    // without a fault leaves the host name as the reason.
    case X509_V_OK:
    case X509_V_ERR_UNSPECIFIED:
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
        return "the server's certificate is for another host name";
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return "the server's certificate has expired";
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return "the server's certificate is not valid yet";
    // A self-signed certificate and a missing issuer come to the same thing: the chain does not
    // lead to an authority in the store in use. With caFile set, a certificate from an authority
    // that only the system knows ends here as well.
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        return "no trusted authority signed the server's certificate";
    case X509_V_ERR_CERT_REVOKED:
        return "the server's certificate was revoked";
    default:
        return "the server's certificate was refused";
    }
}

} // namespace

// ============================================================================
// The client's side
// ============================================================================

HttpTransferThread::HttpTransferThread(HttpClientSettings settings)
    : _settings(std::move(settings))
{
    // A null multi handle switches the whole object off: no thread starts, Add fails its job at
    // once, and Remove and the destructor return early.
    _multi = curl_multi_init();
    if (!_multi)
        return;
    // The per-host limit is applied to the queue above; this only keeps curl from
    // opening connections beside the ones it can reuse.
    curl_multi_setopt(
        _multi, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(_settings.maxTransfersPerHost));
    // Started last, because Run uses the multi handle from its first round.
    _thread = std::thread([this] { Run(); });
}

HttpTransferThread::~HttpTransferThread()
{
    if (!_multi)
        return;
    if (_thread.joinable()) {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        curl_multi_wakeup(_multi);
        _thread.join();
    }
    curl_multi_cleanup(_multi);
}

bool HttpTransferThread::Stop(std::chrono::milliseconds limit)
{
    if (!_thread.joinable())
        return true;
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    curl_multi_wakeup(_multi);
    {
        std::unique_lock lock(_mutex);
        if (!_threadEnded.wait_for(lock, limit, [this] { return _ended; })) {
            _thread.detach();
            return false;
        }
    }
    _thread.join();
    return true;
}

void HttpTransferThread::Add(std::shared_ptr<HttpJob> job)
{
    if (!_multi) {
        // Built in a statement of its own: arguments may be evaluated in any order, so describing
        // the job inside the call could come after it was moved away.
        std::string error = Describe(job->request) + ": curl is unavailable";
        // Takes the same way as a transfer that ran, so the caller still gets its answer from
        // TakeFinished.
        Report(std::move(job), Failure(HttpResult::ConnectionError, 0, std::move(error)));
        return;
    }
    {
        std::lock_guard lock(_mutex);
        // True stands for add and false for remove. Sharing one list keeps a job's remove behind
        // its add.
        _commands.push_back({true, std::move(job)});
    }
    curl_multi_wakeup(_multi);
}

// One lock for the whole batch keeps it within a single round of the worker. A job that finishes
// before that round still reports, so a removed job can turn up in TakeFinished.
void HttpTransferThread::Remove(std::vector<std::shared_ptr<HttpJob>> jobs)
{
    if (!_multi || jobs.empty())
        return;
    {
        std::lock_guard lock(_mutex);
        for (auto& job : jobs)
            _commands.push_back({false, std::move(job)});
    }
    curl_multi_wakeup(_multi);
}

// Leaves an empty list behind, so a response is handed over once. It does not wait when there is
// none.
std::vector<HttpTransferThread::Finished> HttpTransferThread::TakeFinished()
{
    std::lock_guard lock(_mutex);
    return std::exchange(_finished, {});
}

void HttpTransferThread::WaitForFinished(std::chrono::milliseconds limit)
{
    std::unique_lock lock(_mutex);
    // The condition covers a response that came before the call, which returns at once, and
    // wake-ups without cause. The list stays as it is for TakeFinished.
    _finishedChanged.wait_for(lock, limit, [this] { return !_finished.empty(); });
}

// Runs on the worker, and on the caller's thread when Add finds no multi handle. It takes the lock
// itself, so it must not be called with the mutex held.
void HttpTransferThread::Report(std::shared_ptr<HttpJob> job, HttpResponse response)
{
    {
        std::lock_guard lock(_mutex);
        _finished.push_back({std::move(job), std::move(response)});
    }
    _finishedChanged.notify_all();
}

// ============================================================================
// The worker thread
// ============================================================================

void HttpTransferThread::Run()
{
    for (;;) {
        std::vector<Command> commands;
        {
            std::lock_guard lock(_mutex);
            if (_stopping)
                break;
            commands = std::exchange(_commands, {});
        }
        Apply(std::move(commands));
        StartQueued();
        if (!_running.empty()) {
            int running = 0;
            curl_multi_perform(_multi, &running);
            CollectFinished();
            // Places freed above go to waiting jobs; curl wants a new transfer driven at
            // once, so the wait below returns straight away for it.
            StartQueued();
        }
        // Returns when a socket has news, curl's next time-out is due, or a new command
        // or the stop woke it.
        curl_multi_poll(_multi, nullptr, 0, IdleMilliseconds, nullptr);
    }
    // The transfers end here, on this thread, so that one whose end hangs in curl (a host
    // lookup it waits for) holds up this thread only, never the one that stops it.
    for (auto& [easy, job] : _running) {
        curl_multi_remove_handle(_multi, easy);
        curl_easy_cleanup(easy);
        curl_slist_free_all(job->headerList);
        job->easy = nullptr;
        job->headerList = nullptr;
    }
    _running.clear();
    {
        std::lock_guard lock(_mutex);
        _ended = true;
    }
    _threadEnded.notify_all();
}

// Carries the commands out in the order given. A job's phase says where it is held, and so what a
// removal has to undo.
void HttpTransferThread::Apply(std::vector<Command> commands)
{
    for (Command& command : commands) {
        HttpJob& job = *command.job;
        if (command.add) {
            job.phase = HttpJob::Phase::Queued;
            _queued.push_back(std::move(command.job));
            continue;
        }
        switch (job.phase) {
        case HttpJob::Phase::Queued:
            std::erase(_queued, command.job);
            break;
        case HttpJob::Phase::Running:
            // The command still holds the job, so it outlives Stop, which erases the running map's
            // reference.
            Stop(job);
            break;
        // Neither the queue nor the running map holds a job in these phases, so a late or repeated
        // removal has nothing to undo.
        case HttpJob::Phase::Handed:
        case HttpJob::Phase::Done:
            break;
        }
        job.phase = HttpJob::Phase::Done;
        job.body.clear();
    }
}

void HttpTransferThread::StartQueued()
{
    // In start order; a job whose host is busy keeps its place for the next round.
    for (auto it = _queued.begin(); it != _queued.end();) {
        const std::string& host = (*it)->hostKey;
        // An empty host key, as file URLs have, knows no limit. With a limit of 6 and 6 running,
        // this job is passed over while jobs for other hosts behind it may still launch. Launch
        // raises the count, so the next job for the same host is measured against the new one.
        if (!host.empty() && _runningPerHost[host] >= _settings.maxTransfersPerHost) {
            ++it;
            continue;
        }
        // Taken out before the erase destroys its place in the queue; from here on this reference
        // keeps the job alive.
        std::shared_ptr<HttpJob> job = std::move(*it);
        it = _queued.erase(it);
        Launch(job);
    }
}

void HttpTransferThread::Launch(const std::shared_ptr<HttpJob>& job)
{
    const HttpRequest& request = job->request;
    if (FileUrl::Is(request.url)) {
        HttpResponse response = FileUrl::Read(request);
        job->received.store(response.body.size(), std::memory_order_relaxed);
        job->expected.store(response.body.size(), std::memory_order_relaxed);
        job->phase = HttpJob::Phase::Done;
        Report(job, std::move(response));
        return;
    }
    CURL* easy = curl_easy_init();
    if (!easy) {
        job->phase = HttpJob::Phase::Done;
        Report(job,
            Failure(HttpResult::ConnectionError, 0, Describe(request) + ": curl is unavailable"));
        return;
    }
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, job.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, _settings.userAgent.c_str());

    // Only what the game needs; file:// URLs never come this far (FileUrl reads them).
    // curl has no rule for the hosts a redirect may reach, so it follows none itself:
    // FollowRedirect checks each against the request's policy.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!_settings.caFile.empty()) {
        // Only the given authorities, not the system's beside them.
        curl_easy_setopt(easy, CURLOPT_CAINFO, _settings.caFile.c_str());
        curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    }
    // Wait for an HTTP/2 connection to the host rather than open more beside it.
    if (StartsWithNoCase(request.url, "https:"))
        curl_easy_setopt(easy, CURLOPT_PIPEWAIT, 1L);
    // Every encoding this curl can decode; the size limit counts decoded bytes.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");

    const HttpOptions& options = request.options;
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(options.timeout));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(options.connectTimeout));
    if (options.lowSpeedBytesPerSecond > 0 && options.lowSpeedTime.count() > 0) {
        auto limit = std::min<std::uint64_t>(
            options.lowSpeedBytesPerSecond, std::numeric_limits<long>::max());
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(limit));
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME,
            static_cast<long>(std::min<std::chrono::seconds::rep>(
                options.lowSpeedTime.count(), std::numeric_limits<long>::max())));
    }
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, NoteConnected);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, job.get());
    // Refuses an announced size over the limit before the body comes; WriteBody catches
    // bodies without one.
    auto limit
        = std::min<std::uint64_t>(options.maxResponseBytes, std::numeric_limits<curl_off_t>::max());
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limit));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, job.get());
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, UpdateProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, job.get());

    job->headerList = HeaderList(request, true);
    if (request.method == HttpMethod::Post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(
            easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    if (job->headerList)
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, job->headerList);

    job->launched = std::chrono::steady_clock::now();
    if (curl_multi_add_handle(_multi, easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        curl_slist_free_all(std::exchange(job->headerList, nullptr));
        job->phase = HttpJob::Phase::Done;
        Report(
            job, Failure(HttpResult::ConnectionError, 0, Describe(request) + ": could not start"));
        return;
    }
    job->easy = easy;
    job->phase = HttpJob::Phase::Running;
    _running.emplace(easy, job);
    if (!job->hostKey.empty())
        ++_runningPerHost[job->hostKey];
}

// Undoes what Launch set up, for finished and cancelled transfers alike. The job must be running,
// since its easy handle is also the key for the running map.
void HttpTransferThread::Stop(HttpJob& job)
{
    CURL* easy = std::exchange(job.easy, nullptr);
    curl_multi_remove_handle(_multi, easy);
    curl_easy_cleanup(easy);
    curl_slist_free_all(std::exchange(job.headerList, nullptr));
    if (!job.hostKey.empty()) {
        auto count = _runningPerHost.find(job.hostKey);
        // A count of 2 drops to 1 and stays; a count of 1 drops to 0 and its entry goes, so hosts
        // whose transfers have ended do not pile up in the map.
        if (count != _runningPerHost.end() && --count->second == 0)
            _runningPerHost.erase(count);
    }
    job.phase = HttpJob::Phase::Done;
    // Last: this may drop the worker's reference to the job.
    _running.erase(easy);
}

void HttpTransferThread::CollectFinished()
{
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(_multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        // The message dies with its handle: read it first.
        CURLcode code = message->data.result;
        auto found = _running.find(message->easy_handle);
        if (found == _running.end())
            continue;
        std::shared_ptr<HttpJob> job = found->second;
        if (code == CURLE_OK && FollowRedirect(*job))
            continue;
        HttpResponse response = Completed(*job, code);
        Stop(*job);
        Report(std::move(job), std::move(response));
    }
}

bool HttpTransferThread::FollowRedirect(HttpJob& job)
{
    long status = 0;
    char* location = nullptr;
    curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(job.easy, CURLINFO_REDIRECT_URL, &location);
    // 304 is an answer for a cached copy, not a move.
    if (status < 300 || status >= 400 || status == 304 || !location)
        return false;
    const std::string target = location;
    if (job.redirects >= HttpClient::MaxRedirects) {
        job.refusal = "more than " + std::to_string(HttpClient::MaxRedirects) + " redirects";
        return false;
    }
    // Each hop is judged against the address the game asked for, so a chain cannot
    // wander off through hosts that are each one step from the last.
    if (std::string why = job.request.redirects.Refusal(job.request.url, target); !why.empty()) {
        job.refusal = "redirect to " + target + " refused: " + why;
        return false;
    }

    CURL* easy = job.easy;
    curl_multi_remove_handle(_multi, easy);
    ++job.redirects;
    job.body.clear();
    job.overLimit = false;
    job.connected = false;
    job.errorBuffer[0] = '\0';
    curl_easy_setopt(easy, CURLOPT_URL, target.c_str());
    // The policy keeps the scheme; curl is told so too, so no later hop can leave it.
    curl_easy_setopt(
        easy, CURLOPT_PROTOCOLS_STR, StartsWithNoCase(target, "https:") ? "https" : "http");
    // As browsers and curl do: 301, 302 and 303 turn a POST into a GET, 307 and 308 send
    // it again as it was.
    if (job.request.method == HttpMethod::Post && status >= 301 && status <= 303)
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    if (!job.request.headers.empty() && !HttpRedirectPolicy::SameHost(job.request.url, target)) {
        curl_slist* list = HeaderList(job.request, false);
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
        curl_slist_free_all(std::exchange(job.headerList, list));
    }
    // The time-out is the whole transfer's, hops included.
    if (job.request.options.timeout.count() > 0) {
        auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - job.launched);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
            std::max(Milliseconds(job.request.options.timeout - spent), 1L));
    }
    if (curl_multi_add_handle(_multi, easy) != CURLM_OK) {
        job.refusal = "could not follow the redirect to " + target;
        return false;
    }
    return true;
}

// ============================================================================
// Results
// ============================================================================

HttpResponse HttpTransferThread::Completed(HttpJob& job, CURLcode code) const
{
    const HttpOptions& options = job.request.options;
    CURL* easy = job.easy;

    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    char* scheme = nullptr;
    curl_easy_getinfo(easy, CURLINFO_SCHEME, &scheme);
    bool isFile = scheme && strcasecmp(scheme, "file") == 0;

    curl_off_t received = 0;
    curl_off_t expected = -1;
    curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &received);
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
    std::uint64_t receivedBytes = static_cast<std::uint64_t>(std::max<curl_off_t>(received, 0));
    job.received.store(receivedBytes, std::memory_order_relaxed);
    if (expected > 0)
        job.expected.store(static_cast<std::uint64_t>(expected), std::memory_order_relaxed);
    else if (code == CURLE_OK)
        job.expected.store(receivedBytes, std::memory_order_relaxed);

    std::string what = Describe(job.request) + ": ";
    std::string detail = job.errorBuffer[0] ? job.errorBuffer : curl_easy_strerror(code);
    auto fail = [&](HttpResult result, long failStatus, const std::string& text) {
        job.body.clear();
        return Failure(result, failStatus, what + text + " (" + detail + ")");
    };

    if (!job.refusal.empty()) {
        job.body.clear();
        return Failure(HttpResult::ProtocolError, status, what + job.refusal);
    }

    if (code == CURLE_OK) {
        HttpResponse response;
        response.status = isFile ? 200 : status;
        response.body = std::move(job.body);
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
    case CURLE_WRITE_ERROR:
    case CURLE_FILESIZE_EXCEEDED:
        if (job.overLimit || code == CURLE_FILESIZE_EXCEEDED)
            return fail(HttpResult::DataProcessingError, status,
                "response larger than the limit of " + std::to_string(options.maxResponseBytes)
                    + " bytes");
        return fail(HttpResult::DataProcessingError, status, "could not store the response");
    case CURLE_BAD_CONTENT_ENCODING:
        return fail(HttpResult::DataProcessingError, status, "badly encoded response");
    case CURLE_OUT_OF_MEMORY:
        return fail(HttpResult::DataProcessingError, status, "out of memory");
    case CURLE_OPERATION_TIMEDOUT: {
        // All three limits end in this one code; which one it was follows from whether a
        // connection stood and how long the whole transfer ran.
        long total = Milliseconds(options.timeout);
        long connect = Milliseconds(options.connectTimeout);
        if (!job.connected) {
            long limit = connect > 0 && (total == 0 || connect <= total) ? connect : total;
            return fail(HttpResult::ConnectionError, status,
                "could not connect within " + std::to_string(limit) + " ms");
        }
        auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - job.launched);
        bool lowSpeed = options.lowSpeedBytesPerSecond > 0 && options.lowSpeedTime.count() > 0;
        if (lowSpeed && (total == 0 || elapsed.count() < total))
            return fail(HttpResult::ConnectionError, status,
                "the transfer stalled: under " + std::to_string(options.lowSpeedBytesPerSecond)
                    + " bytes/s for " + std::to_string(options.lowSpeedTime.count()) + " s");
        return fail(HttpResult::ConnectionError, status,
            "the transfer timed out after " + std::to_string(total) + " ms, "
                + std::to_string(receivedBytes) + " bytes in");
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
    case CURLE_PEER_FAILED_VERIFICATION: {
        long verdict = X509_V_OK;
        curl_easy_getinfo(easy, CURLINFO_SSL_VERIFYRESULT, &verdict);
        return fail(
            HttpResult::ConnectionError, status, "TLS failed: " + CertificateProblem(verdict));
    }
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

} // namespace vistrel::detail
