/*
 * Answers raw TCP connections with a fixed reply from one background thread. The constructor has
 * the port ready before that thread starts, so Url() works at once. Serve() waits on the listener
 * and a stop pipe together and handles connections one after another, so a slow client delays the
 * next.
 */
#include "support/LocalSocketServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vistrel::testing {

namespace {

// Limits each wait for more of the request head, not the whole read.
constexpr int PollMilliseconds = 5000;

} // namespace

LocalSocketServer::LocalSocketServer(std::string reply, Close close)
    : _reply(std::move(reply))
    , _close(close)
{
    _listener = socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_GE(_listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, which getsockname() reads back below.
    address.sin_port = 0;
    EXPECT_EQ(bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(_listener, 16), 0);
    socklen_t length = sizeof address;
    getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
    // The pipe must exist before the thread starts, since Serve() polls its read end.
    EXPECT_EQ(pipe(_stopPipe), 0);
    _thread = std::thread([this] { Serve(); });
}

// A byte in the pipe wakes the endless poll in Serve(). Descriptors are closed after the join
// because the thread uses them until then. A connection being answered is finished first, so this
// can take as long as a silent client's poll time.
LocalSocketServer::~LocalSocketServer()
{
    if (_stopPipe[1] >= 0)
        (void)!write(_stopPipe[1], "x", 1);
    if (_thread.joinable())
        _thread.join();
    for (int fd : {_listener, _stopPipe[0], _stopPipe[1]})
        if (fd >= 0)
            ::close(fd);
}

std::string LocalSocketServer::Url(std::string_view path) const
{
    return "http://127.0.0.1:" + std::to_string(_port) + std::string(path);
}

void LocalSocketServer::Serve()
{
    for (;;) {
        pollfd fds[2] = {{_listener, POLLIN, 0}, {_stopPipe[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN))
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        int connection = accept(_listener, nullptr, nullptr);
        if (connection < 0)
            continue;
        Answer(connection);
    }
}

void LocalSocketServer::Answer(int connection)
{
    // Read up to the blank line that ends the request head; a client that sends none
    // within the poll time gets the reply anyway.
    std::string head;
    char buffer[4096];
    // The search covers everything read so far, so a blank line split across two reads is still
    // found.
    while (head.find("\r\n\r\n") == std::string::npos) {
        pollfd fd{connection, POLLIN, 0};
        if (poll(&fd, 1, PollMilliseconds) <= 0)
            break;
        ssize_t count = recv(connection, buffer, sizeof buffer, 0);
        if (count <= 0)
            break;
        head.append(buffer, static_cast<size_t>(count));
    }
    (void)!send(connection, _reply.data(), _reply.size(), MSG_NOSIGNAL);
    if (_close == Close::Reset) {
        // A zero linger time makes close() send a reset instead of a normal end.
        linger option{1, 0};
        setsockopt(connection, SOL_SOCKET, SO_LINGER, &option, sizeof option);
    }
    ::close(connection);
}

} // namespace vistrel::testing
