/*
 * Builds a two-level certificate chain with OpenSSL and writes it as PEM files. The constructor
 * makes a self-signed CA first, because the server certificate needs both the CA's name and its
 * private key. One function builds both kinds, choosing the extensions by whether an issuer is
 * given. The CA's private key is never written, so nothing more can be signed once the constructor
 * returns.
 */
#include "support/TestCertificateAuthority.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace kite::test {

namespace {

constexpr long kValidSeconds = 24L * 3600;

struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateDeleter {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using Certificate = std::unique_ptr<X509, CertificateDeleter>;

// Turns a failed OpenSSL or file step into std::runtime_error, with the step's name in the
// message.
void require(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string("test certificates: ") + what);
}

Key newKey()
{
    Key key(EVP_EC_gen("P-256"));
    require(key != nullptr, "key generation");
    return key;
}

void addExtension(X509* certificate, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    require(extension != nullptr, "extension");
    // X509_add_ext stores a copy, at the end for position -1, so the extension made here must
    // still be freed.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// A certificate for the subject key, signed by the issuer (itself when null).
Certificate makeCertificate(EVP_PKEY* key, const char* commonName, long serial, X509* issuer,
                            EVP_PKEY* issuerKey)
{
    Certificate certificate(X509_new());
    require(certificate != nullptr, "certificate");
    X509* cert = certificate.get();
    // The version field counts from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    // Starting a minute in the past keeps the certificate valid for a clock that runs slightly
    // behind.
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), kValidSeconds);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName),
                               -1, -1, 0);
    // A self-signed certificate is its own issuer, so its subject name must be filled in before it
    // is copied as the issuer name.
    X509* signer = issuer != nullptr ? issuer : cert;
    X509_set_issuer_name(cert, X509_get_subject_name(signer));
    if (issuer == nullptr) {
        addExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
        // TLS clients match the host they connect to against these names, so both the address and
        // the host name are listed.
        addExtension(cert, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        addExtension(cert, signer, NID_ext_key_usage, "serverAuth");
    }
    // Signing comes last because the signature covers all the fields set above. X509_sign returns
    // the signature's size, or 0 on failure.
    require(X509_sign(cert, issuerKey != nullptr ? issuerKey : key, EVP_sha256()) > 0, "signing");
    return certificate;
}

void writeCertificate(const std::string& path, X509* certificate)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    require(file != nullptr, "certificate file");
    // The result is kept so that the file is closed before require can throw.
    const bool ok = PEM_write_X509(file, certificate) == 1;
    std::fclose(file);
    require(ok, "certificate file");
}

void writeKey(const std::string& path, EVP_PKEY* key)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    require(file != nullptr, "key file");
    // With no cipher given, the key is written unencrypted and a server can load it without a
    // passphrase.
    const bool ok = PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    std::fclose(file);
    require(ok, "key file");
}

} // namespace

// The paths are built from m_folder, which must therefore stay declared before them in the class.
TestCertificateAuthority::TestCertificateAuthority()
    : m_caFile(m_folder.file("ca.pem")),
      m_serverCertificateFile(m_folder.file("server.pem")),
      m_serverKeyFile(m_folder.file("server-key.pem"))
{
    Key caKey = newKey();
    Certificate ca = makeCertificate(caKey.get(), "Kite Test CA", 1, nullptr, nullptr);
    Key serverKey = newKey();
    Certificate server = makeCertificate(serverKey.get(), "127.0.0.1", 2, ca.get(), caKey.get());
    writeCertificate(m_caFile, ca.get());
    writeCertificate(m_serverCertificateFile, server.get());
    writeKey(m_serverKeyFile, serverKey.get());
}

} // namespace kite::test
