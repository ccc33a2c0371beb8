// A window of levels: 90 files of 60 KB from a local cpp-httplib server, fetched by
// HttpClient (six at a time per host) and, in the same run, by the curl program with
// --parallel --parallel-max 6 as the reference. Both open fresh connections each time;
// the curl figures also pay for starting a process, which the one-file run shows.

#include "engine/io/HttpClient.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace vistrel;

namespace {

constexpr int FileCount = 90;
constexpr size_t FileBytes = 60 * 1024;
constexpr size_t PerHost = 6;

class FileServer {
public:
    FileServer()
    {
        std::signal(SIGPIPE, SIG_IGN);
        // Random bytes, as compressed level pictures are; octet-stream is never re-encoded.
        std::mt19937 random(7);
        _body.resize(FileBytes);
        for (char& byte : _body)
            byte = static_cast<char>(random());
        _server.set_tcp_nodelay(true);
        _server.Get(R"(/levels/(\d+)\.bin)", [this](const httplib::Request&, httplib::Response& r) {
            r.set_content(_body, "application/octet-stream");
        });
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running())
            std::this_thread::yield();
    }
    ~FileServer()
    {
        _server.stop();
        _thread.join();
    }

    std::string Url(int index) const
    {
        return "http://127.0.0.1:" + std::to_string(_port) + "/levels/" + std::to_string(index)
            + ".bin";
    }

private:
    std::string _body;
    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
};

FileServer& Server()
{
    static FileServer server;
    return server;
}

void BM_HttpClient(benchmark::State& state)
{
    FileServer& server = Server();
    for (auto _ : state) {
        HttpClient client(HttpClientSettings{.maxTransfersPerHost = PerHost});
        int remaining = FileCount;
        size_t received = 0;
        std::vector<HttpTransfer> transfers;
        for (int i = 0; i < FileCount; ++i) {
            HttpRequest request;
            request.url = server.Url(i);
            transfers.push_back(client.Start(std::move(request), [&](HttpResponse response) {
                --remaining;
                if (response.Ok())
                    received += response.body.size();
            }));
        }
        while (remaining > 0) {
            client.WaitForActivity(std::chrono::milliseconds(100));
            client.Poll();
        }
        if (received != FileCount * FileBytes)
            state.SkipWithError("a transfer failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FileCount * FileBytes));
}
BENCHMARK(BM_HttpClient)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlParallel(benchmark::State& state)
{
    FileServer& server = Server();
    std::string command = "curl --silent --no-progress-meter --fail --parallel --parallel-max "
        + std::to_string(PerHost);
    for (int i = 0; i < FileCount; ++i)
        command += " -o /dev/null " + server.Url(i);
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("curl failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FileCount * FileBytes));
}
BENCHMARK(BM_CurlParallel)->Unit(benchmark::kMillisecond)->UseRealTime();

// What starting curl costs, to subtract from the figure above.
void BM_CurlOneFile(benchmark::State& state)
{
    std::string command = "curl --silent --fail -o /dev/null " + Server().Url(0);
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("curl failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FileBytes));
}
BENCHMARK(BM_CurlOneFile)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
