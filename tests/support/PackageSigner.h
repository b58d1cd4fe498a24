#pragma once
// A signing key made by the tests (EC P-256): its public half as PEM for the
// package settings, and detached SHA-256 signatures of package bytes, as a
// release tool would write them beside each package (URL + ".sig").

#include <memory>
#include <string>

typedef struct evp_pkey_st EVP_PKEY;

namespace kite::test {

class PackageSigner
{
public:
    /// Throws std::runtime_error when OpenSSL cannot make the key.
    PackageSigner();
    /// A fixed key, given as a PEM private key (so that signatures made in
    /// one process check in another); throws std::runtime_error when the
    /// text holds none.
    explicit PackageSigner(const std::string& privateKeyPem);

    const std::string& publicKeyPem() const { return m_publicKeyPem; }
    /// The DER signature of the bytes.
    std::string sign(const std::string& bytes) const;

private:
    std::shared_ptr<EVP_PKEY> m_key;
    std::string m_publicKeyPem;
};

} // namespace kite::test
