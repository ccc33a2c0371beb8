#pragma once
// A certificate authority made at test time with OpenSSL, and the server certificates it
// signs: valid, expired, or for another host name, each with a fresh key. Its own
// certificate, written as a PEM file, is what a client under test trusts. Not a model
// of any real authority: one level, no revocation.
//
//     TestCertificateAuthority authority;
//     authority.WritePem(folder / "ca.pem");
//     LocalHttpServer server(authority.Issue({.validUntil = -24h}));

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace vistrel::testing {

struct TlsKeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct TlsCertificateDeleter {
    void operator()(X509* certificate) const { X509_free(certificate); }
};

// A key and the certificate for it, as a TLS server needs them.
struct TlsIdentity {
    std::unique_ptr<EVP_PKEY, TlsKeyDeleter> key;
    std::unique_ptr<X509, TlsCertificateDeleter> certificate;
};

struct CertificateRequest {
    // In OpenSSL's subjectAltName form: "IP:127.0.0.1", "DNS:levels.example.org".
    std::string alternativeName = "IP:127.0.0.1";
    // From and until, relative to now.
    std::chrono::seconds validFrom = std::chrono::hours(-1);
    std::chrono::seconds validUntil = std::chrono::hours(1);
};

class TestCertificateAuthority {
public:
    TestCertificateAuthority();

    // Writes the authority's certificate as PEM; false when the file cannot be written.
    bool WritePem(const std::filesystem::path& path) const;
    // A server certificate signed by this authority.
    TlsIdentity Issue(const CertificateRequest& request = {}) const;
    // A server certificate that signs itself, as no trusted authority does.
    static TlsIdentity SelfSigned(const CertificateRequest& request = {});

private:
    TlsIdentity _identity;
};

} // namespace vistrel::testing
