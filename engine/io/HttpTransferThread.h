#pragma once
// The HTTP client's worker: one thread that runs libcurl's multi handle and moves every
// transfer along as its data arrives, holding back the transfers over a host's limit. It
// never calls game code: finished transfers wait in a locked list until the main thread
// takes them (HttpClient::Poll). Only HttpClient uses it; every method is thread-safe.

#include "engine/io/HttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace vistrel::detail {

// One transfer as the worker sees it. The client fills in the request and the host key
// before it hands the job over; from then on the job belongs to the worker, except for
// the progress figures, which the client reads while the transfer runs.
struct HttpJob {
    HttpRequest request;
    // scheme://host:port, the unit the per-host limit counts; empty for file:// URLs.
    std::string hostKey;
    std::atomic<std::uint64_t> received{0};
    std::atomic<std::uint64_t> expected{0};

    // The worker's own from here on.
    enum class Phase { Handed, Queued, Running, Done };
    Phase phase = Phase::Handed;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::vector<std::uint8_t> body;
    bool overLimit = false;
    // A connection (TLS included) stood and a request went out on it, in this hop.
    bool connected = false;
    // Redirects followed so far, and why the last one was not, if it was not.
    long redirects = 0;
    std::string refusal;
    // The first hop's start: the whole transfer's time-out counts from here.
    std::chrono::steady_clock::time_point launched;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

class HttpTransferThread {
public:
    struct Finished {
        std::shared_ptr<HttpJob> job;
        HttpResponse response;
    };

    // Starts the thread (none when curl cannot be set up: every job then fails at once).
    explicit HttpTransferThread(HttpClientSettings settings);
    // Stops every transfer and joins the thread, however long that takes, unless Stop
    // did; nothing is reported afterwards.
    ~HttpTransferThread();
    HttpTransferThread(const HttpTransferThread&) = delete;
    HttpTransferThread& operator=(const HttpTransferThread&) = delete;

    // Queues the job behind the others of its host and starts it when a place is free.
    void Add(std::shared_ptr<HttpJob> job);
    // Stops the jobs wherever they are, all in one step, so that the places of running
    // ones never go to waiting ones of the same list. Jobs that already finished stay
    // in the finished list; the caller ignores them.
    void Remove(std::vector<std::shared_ptr<HttpJob>> jobs);

    // Stops every transfer and waits at most `limit` for the thread to end: true once it
    // has. False when it is stuck where no stop reaches it (curl waiting for a host
    // lookup, a read of a hung disk): the thread is then let go to end by itself, and this
    // object must stay alive for it, never destroyed.
    bool Stop(std::chrono::milliseconds limit);

    // The jobs finished since the last call, in the order they finished.
    std::vector<Finished> TakeFinished();
    // Blocks until a job has finished and not yet been taken, or `limit` passed.
    void WaitForFinished(std::chrono::milliseconds limit);

private:
    struct Command {
        bool add = true;
        std::shared_ptr<HttpJob> job;
    };

    void Run();
    void Apply(std::vector<Command> commands);
    void StartQueued();
    void Launch(const std::shared_ptr<HttpJob>& job);
    void Stop(HttpJob& job);
    void CollectFinished();
    // Sends the job on to where its finished hop redirects, when its policy allows that;
    // false when the hop was its last (no redirect, or a refused one: see refusal).
    bool FollowRedirect(HttpJob& job);
    void Report(std::shared_ptr<HttpJob> job, HttpResponse response);
    HttpResponse Completed(HttpJob& job, CURLcode code) const;

    const HttpClientSettings _settings;
    CURLM* _multi = nullptr;

    // Shared with the client's thread.
    mutable std::mutex _mutex;
    std::condition_variable _finishedChanged;
    std::vector<Command> _commands;
    std::vector<Finished> _finished;
    bool _stopping = false;
    // The thread has ended every transfer and is about to return.
    bool _ended = false;
    std::condition_variable _threadEnded;

    // The worker thread's own.
    std::deque<std::shared_ptr<HttpJob>> _queued;
    std::unordered_map<CURL*, std::shared_ptr<HttpJob>> _running;
    std::unordered_map<std::string, size_t> _runningPerHost;

    // Last: it starts once everything above is in place.
    std::thread _thread;
};

} // namespace vistrel::detail
