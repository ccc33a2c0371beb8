#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

namespace vistrel::testing {

namespace {

// Well over what any test keeps open at once: parallel transfers, cached connections and
// held answers together.
constexpr size_t ServerThreads = 48;

// The server's TLS context takes references of its own.
std::unique_ptr<httplib::Server> MakeTlsServer(const TlsIdentity& identity)
{
    return std::make_unique<httplib::SSLServer>(identity.certificate.get(), identity.key.get());
}

} // namespace

LocalHttpServer::LocalHttpServer(Security security)
    : LocalHttpServer(security == Security::SelfSignedTls
            ? MakeTlsServer(TestCertificateAuthority::SelfSigned())
            : std::make_unique<httplib::Server>(),
        security == Security::SelfSignedTls)
{
}

LocalHttpServer::LocalHttpServer(const TlsIdentity& identity)
    : LocalHttpServer(MakeTlsServer(identity), true)
{
}

LocalHttpServer::LocalHttpServer(std::unique_ptr<httplib::Server> server, bool tls)
    : _tls(tls)
    , _server(std::move(server))
{
    // A client that gives up mid-reply leaves the server writing into a closed socket.
    std::signal(SIGPIPE, SIG_IGN);
    // Headers and body go out in separate writes; with Nagle's algorithm the body would
    // wait for the client's delayed acknowledgement, 40 ms per reply.
    _server->set_tcp_nodelay(true);
    // Every open keep-alive connection takes a server thread for as long as it stays
    // open (up to 5 s idle), and so does every held answer. With the default pool (8
    // threads on a small machine) a new connection could wait for a thread while the
    // older ones went on being served, so answers came in an order no client asked for.
    _server->new_task_queue = [] { return new httplib::ThreadPool(ServerThreads); };
}

LocalHttpServer::~LocalHttpServer()
{
    Stop();
}

void LocalHttpServer::Start()
{
    _port = _server->bind_to_any_port("127.0.0.1");
    ASSERT_GT(_port, 0) << "could not bind a port on 127.0.0.1";
    _thread = std::thread([this] { _server->listen_after_bind(); });
    // The socket already queues connections; stop() only works once the loop runs.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!_server->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_TRUE(_server->is_running()) << "the local server did not start";
}

void LocalHttpServer::Stop()
{
    Release();
    if (_thread.joinable()) {
        _server->stop();
        _thread.join();
    }
}

std::string LocalHttpServer::Url(std::string_view path) const
{
    const char* scheme = _tls ? "https" : "http";
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(_port) + std::string(path);
}

void LocalHttpServer::Hold()
{
    std::unique_lock lock(_mutex);
    ++_held;
    _released.wait_for(lock, std::chrono::seconds(10), [this] { return _open; });
    --_held;
}

void LocalHttpServer::Release()
{
    {
        std::lock_guard lock(_mutex);
        _open = true;
    }
    _released.notify_all();
}

int LocalHttpServer::HeldCount() const
{
    std::lock_guard lock(_mutex);
    return _held;
}

} // namespace vistrel::testing
