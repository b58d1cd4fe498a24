/*
 * Signs byte strings with a private key that OpenSSL either generates on P-256 or parses from PEM
 * text. Both constructors leave the same state: the key under shared ownership and its public half
 * already exported as PEM. Signing only reads that key, so one signer can serve many packages.
 */
#include "support/PackageSigner.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <stdexcept>
#include <vector>

namespace kite::test {

namespace {

std::string publicPemOf(EVP_PKEY* key)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    if (!bio || PEM_write_bio_PUBKEY(bio.get(), key) != 1)
        throw std::runtime_error("PEM_write_bio_PUBKEY failed");
    char* data = nullptr;
    // The memory BIO keeps the buffer and does not terminate it, so the text is copied by length
    // before the BIO is freed.
    const long length = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<size_t>(length));
}

} // namespace

PackageSigner::PackageSigner()
{
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (key == nullptr)
        throw std::runtime_error("EVP_EC_gen failed");
    // Ownership is taken before the export, so the key is still freed if publicPemOf throws.
    m_key.reset(key, EVP_PKEY_free);
    m_publicKeyPem = publicPemOf(key);
}

PackageSigner::PackageSigner(const std::string& privateKeyPem)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(
        BIO_new_mem_buf(privateKeyPem.data(), static_cast<int>(privateKeyPem.size())), BIO_free);
    EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr;
    if (key == nullptr)
        throw std::runtime_error("PEM_read_bio_PrivateKey failed");
    m_key.reset(key, EVP_PKEY_free);
    m_publicKeyPem = publicPemOf(key);
}

std::string PackageSigner::sign(const std::string& bytes) const
{
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    size_t length = 0;
    // With a null output buffer, EVP_DigestSign only reports the largest size the signature can
    // need.
    if (!context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, m_key.get()) != 1
        || EVP_DigestSign(context.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(bytes.data()),
                          bytes.size())
               != 1)
        throw std::runtime_error("EVP_DigestSign failed");
    std::vector<unsigned char> signature(length);
    if (EVP_DigestSign(context.get(), signature.data(), &length, reinterpret_cast<const unsigned char*>(bytes.data()),
                       bytes.size())
        != 1)
        throw std::runtime_error("EVP_DigestSign failed");
    // DER signatures vary in length; the second call stored the real size, so unused bytes at the
    // end are dropped.
    return std::string(signature.begin(), signature.begin() + static_cast<long>(length));
}

} // namespace kite::test
