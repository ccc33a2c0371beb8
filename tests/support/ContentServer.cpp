/*
 * Answers each GET from a folder unless the test has set something else for that path. One
 * handler, run on the server's threads, takes a request through counting, redirect, hold, down,
 * failure, body lookup and sending, in that order, and the first step that answers ends it. The
 * test's thread changes the same maps through the setters, so both sides take _mutex, but never
 * while an answer is held or a body is written.
 */
#include "support/ContentServer.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>

namespace vistrel::testing {

ContentServer::ContentServer(std::filesystem::path folder)
    : _folder(std::move(folder))
{
    // The group leaves out the leading slash, so the map keys are relative paths such as
    // "catalog.json".
    _server.Http().Get(
        R"(/(.*))", [this](const httplib::Request& request, httplib::Response& response) {
            std::string path = request.matches[1];
            std::vector<std::uint8_t> bytes;
            bool found = false;
            int failure = 0;
            {
                std::lock_guard lock(_mutex);
                // Counted before any answer is chosen, so redirected, failed and held requests
                // count too.
                ++_requests[path];
                if (auto failed = _failures.find(path); failed != _failures.end())
                    failure = failed->second;
                // Returning here means a redirect wins over a failure or replacement for the same
                // path, and is neither held nor turned into a 503.
                if (auto moved = _redirects.find(path); moved != _redirects.end()) {
                    response.set_redirect(moved->second);
                    return;
                }
                // Copied so the body can be sent without the lock. The found flag, not the size,
                // marks a replacement, so an empty one still hides the file.
                if (auto replaced = _replacements.find(path); replaced != _replacements.end()) {
                    bytes = replaced->second;
                    found = true;
                }
            }
            bool held = false;
            {
                std::lock_guard lock(_mutex);
                held = _held.contains(path);
            }
            // Hold blocks, so it is called with _mutex free; otherwise the test could not read
            // counts or change answers meanwhile.
            if (_holding || held)
                _server.Hold();
            // Read after the hold, so GoDown also reaches answers already waiting, whereas a
            // failure or replacement set during the hold comes too late for them.
            if (_down) {
                response.status = 503;
                return;
            }
            if (failure) {
                response.status = failure;
                return;
            }
            if (!found) {
                std::ifstream in(_folder / path, std::ios::binary);
                if (in) {
                    bytes.assign(
                        std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                    found = true;
                }
            }
            if (!found) {
                response.status = 404;
                return;
            }
            if (const std::size_t rate = _trickle) {
                SendSlowly(response, path, std::move(bytes), rate);
                return;
            }
            response.set_content(reinterpret_cast<const char*>(bytes.data()), bytes.size(),
                "application/octet-stream");
            std::lock_guard lock(_mutex);
            _sent[path] += bytes.size();
        });
}

ContentServer::~ContentServer()
{
    Stop();
}

void ContentServer::Stop()
{
    {
        // Set under the mutex so a sender that has just checked the flag cannot miss the
        // notification and sleep out its pause.
        std::lock_guard lock(_mutex);
        _stopped = true;
    }
    _stopping.notify_all();
    // Comes after the wake-up because it joins the server, which has to wait for handlers still
    // sending.
    _server.Stop();
}

void ContentServer::SendSlowly(httplib::Response& response, const std::string& path,
    std::vector<std::uint8_t> bytes, std::size_t rate)
{
    // At 1000 bytes a second this gives 100 bytes every 0.1 s; at 5 the piece is raised to 1 byte
    // and the pause becomes 0.2 s, which keeps the rate.
    const std::size_t piece = std::max<std::size_t>(1, rate / 10);
    const auto pause = std::chrono::duration<double>(static_cast<double>(piece) / rate);
    // The provider runs after this method has returned, so it shares ownership of the body.
    auto body = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
    response.set_content_provider(body->size(), "application/octet-stream",
        [this, path, body, piece, pause](size_t offset, size_t length, httplib::DataSink& sink) {
            {
                // The wait ends early when the server stops, so a test never waits it out.
                std::unique_lock lock(_mutex);
                if (_stopping.wait_for(lock, pause, [this] { return _stopped; }))
                    return false;
            }
            // The length is what is still to be sent, so the last piece may be shorter: 250 bytes
            // in pieces of 100 go as 100, 100 and 50.
            const size_t count = std::min(piece, length);
            if (!sink.write(reinterpret_cast<const char*>(body->data() + offset), count))
                return false;
            // Locked again only after the write, so a slow client does not block other handlers,
            // and a failed piece is not counted.
            std::lock_guard lock(_mutex);
            _sent[path] += count;
            return true;
        });
}

void ContentServer::HoldAnswersTo(const std::string& path)
{
    std::lock_guard lock(_mutex);
    _held.insert(path);
}

std::uint64_t ContentServer::BytesSent(const std::string& path) const
{
    std::lock_guard lock(_mutex);
    if (!path.empty()) {
        // A lookup with find adds no entry, and a path never sent gives 0.
        auto found = _sent.find(path);
        return found == _sent.end() ? 0 : found->second;
    }
    std::uint64_t total = 0;
    for (const auto& [unused, count] : _sent)
        total += count;
    return total;
}

int ContentServer::Requests(const std::string& path) const
{
    std::lock_guard lock(_mutex);
    if (!path.empty()) {
        auto found = _requests.find(path);
        return found == _requests.end() ? 0 : found->second;
    }
    int total = 0;
    for (const auto& [unused, count] : _requests)
        total += count;
    return total;
}

void ContentServer::Replace(const std::string& path, std::vector<std::uint8_t> bytes)
{
    std::lock_guard lock(_mutex);
    _replacements[path] = std::move(bytes);
}

void ContentServer::Fail(const std::string& path, int status)
{
    std::lock_guard lock(_mutex);
    _failures[path] = status;
}

void ContentServer::Redirect(const std::string& path, std::string location)
{
    std::lock_guard lock(_mutex);
    _redirects[path] = std::move(location);
}

void ContentServer::Serve(const std::string& path)
{
    std::lock_guard lock(_mutex);
    // Drops all three overrides at once; holds, the trickle rate and the counts stay as they are.
    _replacements.erase(path);
    _failures.erase(path);
    _redirects.erase(path);
}

} // namespace vistrel::testing
