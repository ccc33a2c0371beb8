#pragma once
// A remote content host for tests: serves the files of a folder over a LocalHttpServer on
// 127.0.0.1, counts the requests per path, and can answer a path with other bytes (a
// tampered or broken file) or hold its answers until released.
//
//     ContentServer remote(content.Folder());
//     remote.Start();
//     store settings: remoteCatalogUrl = remote.Url("catalog.json");

#include "support/LocalHttpServer.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace vistrel::testing {

class ContentServer {
public:
    explicit ContentServer(std::filesystem::path folder);
    // Stops the server before the counts and replacements its handlers use go.
    ~ContentServer() { _server.Stop(); }
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    void Start() { _server.Start(); }
    void Stop() { _server.Stop(); }
    // The URL of `path` relative to the served folder.
    std::string Url(const std::string& path) const { return _server.Url("/" + path); }

    // Requests for `path` so far (all paths when empty).
    int Requests(const std::string& path = {}) const;
    // Answers `path` with these bytes instead of the file's.
    void Replace(const std::string& path, std::vector<std::uint8_t> bytes);
    // Answers `path` from the folder again.
    void Serve(const std::string& path);
    // Makes every answer wait in Hold() until Release().
    void HoldAnswers() { _holding = true; }
    // Answers every request with 503, as a host that is down (stopping the server would
    // wait out its keep-alive connections).
    void GoDown() { _down = true; }
    LocalHttpServer& Server() { return _server; }

private:
    std::filesystem::path _folder;
    LocalHttpServer _server;
    mutable std::mutex _mutex;
    std::map<std::string, int> _requests;
    std::map<std::string, std::vector<std::uint8_t>> _replacements;
    std::atomic<bool> _holding = false;
    std::atomic<bool> _down = false;
};

} // namespace vistrel::testing
