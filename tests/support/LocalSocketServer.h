#pragma once
// A bare TCP server on 127.0.0.1 at a free port that answers every connection with the
// same bytes and then closes it, normally or with a reset. For broken replies that a
// real HTTP server will not send; started and stopped by the test that owns it.

#include <string>
#include <string_view>
#include <thread>

namespace vistrel::testing {

class LocalSocketServer {
public:
    enum class Close { Normal, Reset };

    // Reads each request's head, writes `reply`, then closes as told.
    LocalSocketServer(std::string reply, Close close);
    ~LocalSocketServer();
    LocalSocketServer(const LocalSocketServer&) = delete;
    LocalSocketServer& operator=(const LocalSocketServer&) = delete;

    int Port() const { return _port; }
    std::string Url(std::string_view path) const;

private:
    void Serve();
    void Answer(int connection);

    std::string _reply;
    Close _close;
    int _listener = -1;
    int _stopPipe[2] = {-1, -1};
    int _port = 0;
    std::thread _thread;
};

} // namespace vistrel::testing
