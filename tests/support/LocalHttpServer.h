#pragma once
// A cpp-httplib server on 127.0.0.1 at a free port, started and stopped by the test that
// owns it, over plain HTTP or over TLS with a freshly made self-signed certificate or the
// test's own (see TestCertificateAuthority).
// Register routes on Http() before Start(). Not a fake of any real host: it serves
// whatever the test's handlers answer.
//
//     LocalHttpServer server;
//     server.Http().Get("/a", [](const httplib::Request&, httplib::Response& r) { ... });
//     server.Start();
//     client.Get(server.Url("/a"));

#include "support/TestCertificateAuthority.h"

#include <httplib.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace vistrel::testing {

class LocalHttpServer {
public:
    enum class Security { Plain, SelfSignedTls };

    explicit LocalHttpServer(Security security = Security::Plain);
    // Over TLS with this key and certificate.
    explicit LocalHttpServer(const TlsIdentity& identity);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    httplib::Server& Http() { return *_server; }

    // Binds a free port and serves on a thread of its own; returns once it accepts.
    void Start();
    // Releases held handlers, then stops and joins the server. Safe to call twice.
    void Stop();

    int Port() const { return _port; }
    // "http://127.0.0.1:<port>" (https with TLS) followed by `path`.
    std::string Url(std::string_view path) const;

    // For handlers that must not answer yet (slow replies, cancelled transfers): blocks
    // the calling handler until Release() or Stop(), for at most ten seconds so a broken
    // test cannot hang the server. Once released, Hold no longer blocks.
    void Hold();
    void Release();
    // Handlers blocked in Hold right now.
    int HeldCount() const;

private:
    LocalHttpServer(std::unique_ptr<httplib::Server> server, bool tls);

    bool _tls = false;
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = 0;
    mutable std::mutex _mutex;
    std::condition_variable _released;
    bool _open = false;
    int _held = 0;
};

} // namespace vistrel::testing
