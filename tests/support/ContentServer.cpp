#include "support/ContentServer.h"

#include <fstream>
#include <iterator>

namespace vistrel::testing {

ContentServer::ContentServer(std::filesystem::path folder)
    : _folder(std::move(folder))
{
    _server.Http().Get(
        R"(/(.*))", [this](const httplib::Request& request, httplib::Response& response) {
            std::string path = request.matches[1];
            std::vector<std::uint8_t> bytes;
            bool found = false;
            {
                std::lock_guard lock(_mutex);
                ++_requests[path];
                if (auto replaced = _replacements.find(path); replaced != _replacements.end()) {
                    bytes = replaced->second;
                    found = true;
                }
            }
            if (_holding)
                _server.Hold();
            if (_down) {
                response.status = 503;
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
            response.set_content(reinterpret_cast<const char*>(bytes.data()), bytes.size(),
                "application/octet-stream");
        });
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

void ContentServer::Serve(const std::string& path)
{
    std::lock_guard lock(_mutex);
    _replacements.erase(path);
}

} // namespace vistrel::testing
