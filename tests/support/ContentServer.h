#pragma once
// A remote content host for tests: serves the files of a folder over a LocalHttpServer on
// 127.0.0.1, counts the requests and the bytes sent per path, and can answer a path with
// other bytes (a tampered or broken file) or a redirect, hold its answers until released,
// or send them as slowly as a poor network does.
//
//     ContentServer remote(content.Folder());
//     remote.Start();
//     store settings: remoteCatalogUrl = remote.Url("catalog.json");

#include "support/LocalHttpServer.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace vistrel::testing {

class ContentServer {
public:
    explicit ContentServer(std::filesystem::path folder);
    // Stops the server before the state its handlers use goes.
    ~ContentServer();
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    void Start() { _server.Start(); }
    void Stop();
    // The URL of `path` relative to the served folder.
    std::string Url(const std::string& path) const { return _server.Url("/" + path); }

    // Requests for `path` so far (all paths when empty).
    int Requests(const std::string& path = {}) const;
    // Answers `path` with these bytes instead of the file's.
    void Replace(const std::string& path, std::vector<std::uint8_t> bytes);
    // Answers `path` with this HTTP status and no body (a server error, a file gone).
    void Fail(const std::string& path, int status);
    // Answers `path` with a redirect to `location`.
    void Redirect(const std::string& path, std::string location);
    // Answers `path` from the folder again.
    void Serve(const std::string& path);
    // Makes every answer wait in Hold() until Release().
    void HoldAnswers() { _holding = true; }
    // Makes only the answers to `path` wait in Hold() until Release().
    void HoldAnswersTo(const std::string& path);
    // Sends every body found from now on at this many bytes a second, in pieces of a
    // tenth of that (at least one byte); 0: at once. A client that goes away ends it.
    void Trickle(std::size_t bytesPerSecond) { _trickle = bytesPerSecond; }
    // Body bytes handed to the network for `path` (all paths when empty).
    std::uint64_t BytesSent(const std::string& path = {}) const;
    // Answers every request with 503, as a host that is down (stopping the server would
    // wait out its keep-alive connections).
    void GoDown() { _down = true; }
    // Answers again after GoDown.
    void ComeBack() { _down = false; }
    LocalHttpServer& Server() { return _server; }

private:
    void SendSlowly(httplib::Response& response, const std::string& path,
        std::vector<std::uint8_t> bytes, std::size_t rate);

    std::filesystem::path _folder;
    LocalHttpServer _server;
    mutable std::mutex _mutex;
    std::map<std::string, int> _requests;
    std::map<std::string, std::vector<std::uint8_t>> _replacements;
    std::map<std::string, int> _failures;
    std::map<std::string, std::string> _redirects;
    std::map<std::string, std::uint64_t> _sent;
    std::set<std::string> _held;
    std::condition_variable _stopping;
    bool _stopped = false;
    std::atomic<std::size_t> _trickle = 0;
    std::atomic<bool> _holding = false;
    std::atomic<bool> _down = false;
};

} // namespace vistrel::testing
