/*
 * Makes throwaway TLS identities in memory with OpenSSL. One function generates a key, fills in a
 * certificate and signs it; the public methods differ in the signer they hand it. The authority
 * signs itself on construction, Issue passes that identity as the issuer, and SelfSigned passes
 * none. WritePem exports the authority's certificate without its key, which is what a client needs
 * to check an issued one.
 */
#include "support/TestCertificateAuthority.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <cstdio>

namespace vistrel::testing {

namespace {

// The context tells OpenSSL which certificates to compute from: "hash" reads the subject's public
// key and "keyid" the issuer's key identifier, so both must be set before the call.
void AddExtension(X509* certificate, X509* issuer, int nid, const std::string& value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    X509_add_ext(certificate, extension, -1);
    // X509_add_ext stores a copy, so this one is still ours to free.
    X509_EXTENSION_free(extension);
}

// A certificate for `name` (the common name), signed by `issuer`, or by itself when
// there is none.
TlsIdentity Make(const std::string& name, const CertificateRequest& request, bool authority,
    const TlsIdentity* issuer)
{
    // Distinct serial numbers, so that no client takes two certificates for one.
    static std::atomic<long> serial{1};
    TlsIdentity made{std::unique_ptr<EVP_PKEY, TlsKeyDeleter>(EVP_EC_gen("P-256")),
        std::unique_ptr<X509, TlsCertificateDeleter>(X509_new())};
    X509* certificate = made.certificate.get();
    // Versions count from zero: 2 means X.509 v3, the one that allows extensions.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial++);
    X509_gmtime_adj(X509_getm_notBefore(certificate), static_cast<long>(request.validFrom.count()));
    X509_gmtime_adj(X509_getm_notAfter(certificate), static_cast<long>(request.validUntil.count()));
    X509_set_pubkey(certificate, made.key.get());
    X509_NAME* subject = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
        reinterpret_cast<const unsigned char*>(name.c_str()), -1, -1, 0);
    // Without an issuer the certificate names itself, which works because its subject was filled
    // in above.
    X509* signer = issuer ? issuer->certificate.get() : certificate;
    X509_set_issuer_name(certificate, X509_get_subject_name(signer));
    if (authority) {
        AddExtension(certificate, signer, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(certificate, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        AddExtension(certificate, signer, NID_basic_constraints, "critical,CA:FALSE");
        AddExtension(certificate, signer, NID_ext_key_usage, "serverAuth");
        AddExtension(certificate, signer, NID_subject_alt_name, request.alternativeName);
    }
    AddExtension(certificate, signer, NID_subject_key_identifier, "hash");
    if (issuer)
        AddExtension(certificate, signer, NID_authority_key_identifier, "keyid");
    // Signing comes last, as the signature covers the fields and extensions set above.
    X509_sign(certificate, issuer ? issuer->key.get() : made.key.get(), EVP_sha256());
    return made;
}

} // namespace

TestCertificateAuthority::TestCertificateAuthority()
    : _identity(Make("Vistrel test authority",
        {.validFrom = std::chrono::hours(-48), .validUntil = std::chrono::hours(48)}, true,
        nullptr))
{
}

bool TestCertificateAuthority::WritePem(const std::filesystem::path& path) const
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        return false;
    bool written = PEM_write_X509(file, _identity.certificate.get()) == 1;
    // Closing comes first in the expression, so a failed write still closes the file, and a failed
    // flush counts as failure.
    return std::fclose(file) == 0 && written;
}

TlsIdentity TestCertificateAuthority::Issue(const CertificateRequest& request) const
{
    return Make("Vistrel test server", request, false, &_identity);
}

TlsIdentity TestCertificateAuthority::SelfSigned(const CertificateRequest& request)
{
    return Make("Vistrel test server", request, false, nullptr);
}

} // namespace vistrel::testing
