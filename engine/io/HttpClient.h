#pragma once
// The game's HTTP(S) and file:// client on libcurl's multi interface: any number of
// transfers at once, moved along by a transfer thread of the client's own as their data
// arrives. Callbacks and resumed tasks run only on the main thread, inside Poll, once per
// frame; the client's methods are for the main thread only. It keeps no cache.
//
//     Task<void> LoadIndex(HttpClient& http) {
//         HttpResponse index = co_await http.Get(storeUrl + "/index.json");
//         if (!index.Ok()) { Log(index.error); co_return; }
//         ...
//     }
//     HttpTransfer sent = http.Start(request, [this](HttpResponse r) { OnSent(r); });
//     // each frame, before the scheduler's update:
//     http.Poll();
//
// Only http, https and file URLs are fetched. Redirects are followed one hop at a time,
// each only where the request's HttpRedirectPolicy allows it (never to another scheme,
// so https never falls back to http), at most MaxRedirects of them; a refused one fails
// the transfer as a ProtocolError that says where it led. Certificates are checked
// against the system CA store, or against the authorities in HttpClientSettings::caFile
// when it is set. A file:// URL that cannot be read ends as a ProtocolError with status
// 404, the way a missing file on a remote host does, so a store read from disk behaves
// like one served; one that names a FIFO, a device or a folder is refused at once as a
// DataProcessingError, as a file over the size limit is (FileUrl).
//
// At most maxTransfersPerHost transfers per host run at once; the rest wait in the
// client's own queue, so that a transfer's time-out measures its own transfer and not
// the wait behind a batch of 90 others.

#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "engine/io/HttpRequest.h"
#include "engine/io/HttpResponse.h"

#include <chrono>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vistrel {

class HttpClient;

namespace detail {
struct HttpJob;
struct HttpTransferState;
class HttpTransferThread;
} // namespace detail

// Owns one transfer. Destroying it (or its owner, which keeps it as a member) stops the
// transfer and its callback never runs. Move-only.
class [[nodiscard]] HttpTransfer {
public:
    HttpTransfer() = default;
    HttpTransfer(HttpTransfer&& other) noexcept = default;
    HttpTransfer& operator=(HttpTransfer&& other) noexcept;
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;
    ~HttpTransfer() { Release(); }

    // Stops the transfer; its callback runs in the next Poll with HttpResult::Cancelled.
    // Does nothing once the transfer has ended.
    void Cancel();
    // Stops the transfer silently, as the destructor does.
    void Release();
    // Lets the transfer run on with nobody owning it; its callback still runs.
    void Detach();
    // True while the transfer is queued or running.
    bool Active() const;
    // Bytes received and expected; keeps the last figures after the transfer ended.
    HttpProgress Progress() const;

private:
    friend class HttpClient;
    HttpTransfer(std::weak_ptr<detail::HttpTransferState> state,
        std::shared_ptr<const HttpProgress> progress);

    std::weak_ptr<detail::HttpTransferState> _state;
    std::shared_ptr<const HttpProgress> _progress;
};

struct HttpClientSettings {
    // Six, as browsers do for HTTP/1.1: enough connections to keep a CDN link busy with
    // small level files, few enough not to pay a TLS handshake per file or crowd a
    // phone's radio. Over HTTP/2 they share one connection.
    size_t maxTransfersPerHost = 6;
    std::string userAgent = "Vistrel/0.1";
    // A PEM file of the only authorities trusted for https; empty: the system's store.
    std::string caFile{};
};

class HttpClient {
public:
    static constexpr long MaxRedirects = 5;
    // How long destroying the client waits for its transfer thread to stop.
    static constexpr std::chrono::milliseconds StopWait{2000};

    explicit HttpClient(HttpClientSettings settings = {});
    // Stops every transfer; no callback runs afterwards, and awaiting tasks stay
    // suspended until their owners destroy them.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // --- Callback form ---
    // Starts the transfer; onComplete runs inside a later Poll, exactly once, unless the
    // returned handle is destroyed or released first. Callbacks must not throw and must
    // not destroy the client; they may start and stop transfers.
    using Callback = std::function<void(HttpResponse)>;
    HttpTransfer Start(HttpRequest request, Callback onComplete);

    // --- Task form (the awaiting task must run under the Scheduler) ---
    class Awaiter;
    // Awaiting starts the transfer; destroying the suspended task stops it.
    Awaiter Send(HttpRequest request);
    Task<HttpResponse> Get(std::string url, HttpOptions options = {});
    // POSTs `json` as application/json, with the extra headers.
    Task<HttpResponse> PostJson(
        std::string url, std::string json, HttpHeaders headers = {}, HttpOptions options = {});

    // Stops every queued and running transfer; each callback gets Cancelled next Poll.
    void CancelAll();

    // --- Driving ---
    // Runs the callbacks (and resumes the tasks) of the transfers that ended since the
    // last Poll, and brings the progress figures up to date; never blocks. Call once per
    // frame from the frame loop, not from inside a task.
    void Poll();
    // Blocks until a transfer has ended and waits for Poll, or `limit` passed; for tools
    // and tests that pump the client without a frame loop. Returns at once when nothing
    // runs.
    void WaitForActivity(std::chrono::milliseconds limit);

    // Transfers not yet reported: queued, running, or ended and waiting for Poll.
    size_t ActiveCount() const;

private:
    friend class HttpTransfer;
    using State = detail::HttpTransferState;

    void Cancel(const std::shared_ptr<State>& state);
    void Release(const std::shared_ptr<State>& state);

    std::unique_ptr<detail::HttpTransferThread> _worker;
    // Every transfer not yet reported, by its job: with the worker, or ended and waiting
    // for Poll.
    std::unordered_map<const detail::HttpJob*, std::shared_ptr<State>> _transfers;
    // Cancelled outside Poll; reported by the next Poll, in this order.
    std::vector<std::shared_ptr<State>> _ended;
    std::uint64_t _nextSequence = 0;
    bool _polling = false;
};

// Starts its transfer when awaited and keeps the handle in the coroutine frame, so a
// destroyed task takes its transfer with it.
class HttpClient::Awaiter {
public:
    Awaiter(HttpClient& client, HttpRequest request)
        : _client(client)
        , _request(std::move(request))
    {
    }
    Awaiter(Awaiter&&) = delete;

    bool await_ready() const noexcept { return false; }
    template <typename Promise> void await_suspend(std::coroutine_handle<Promise> handle)
    {
        TaskWaker waker(handle);
        _transfer = _client.Start(std::move(_request), [this, waker](HttpResponse response) {
            _response = std::move(response);
            waker.Wake();
        });
    }
    HttpResponse await_resume() { return std::move(*_response); }

private:
    HttpClient& _client;
    HttpRequest _request;
    HttpTransfer _transfer;
    std::optional<HttpResponse> _response;
};

} // namespace vistrel
