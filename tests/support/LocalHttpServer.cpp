#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <csignal>

namespace vistrel::testing {

namespace {

// An hour-long certificate for 127.0.0.1 that no authority signed.
std::unique_ptr<httplib::Server> MakeSelfSignedServer()
{
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(
        name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(certificate, name);
    X509_EXTENSION* alternativeName
        = X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, "IP:127.0.0.1");
    X509_add_ext(certificate, alternativeName, -1);
    X509_EXTENSION_free(alternativeName);
    X509_sign(certificate, key, EVP_sha256());
    // The server's TLS context takes references of its own.
    auto server = std::make_unique<httplib::SSLServer>(certificate, key);
    X509_free(certificate);
    EVP_PKEY_free(key);
    return server;
}

} // namespace

LocalHttpServer::LocalHttpServer(Security security)
    : _security(security)
    , _server(security == Security::SelfSignedTls ? MakeSelfSignedServer()
                                                  : std::make_unique<httplib::Server>())
{
    // A client that gives up mid-reply leaves the server writing into a closed socket.
    std::signal(SIGPIPE, SIG_IGN);
    // Headers and body go out in separate writes; with Nagle's algorithm the body would
    // wait for the client's delayed acknowledgement, 40 ms per reply.
    _server->set_tcp_nodelay(true);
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
    const char* scheme = _security == Security::SelfSignedTls ? "https" : "http";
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
