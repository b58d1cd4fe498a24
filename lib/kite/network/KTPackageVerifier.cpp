/*
 * Decides whether a downloaded package may be used: first by the scheme of its URL, then, when a
 * public key is set, by a detached signature. isURLAllowed and restrictTransfer follow the same
 * plain-http setting, one before a fetch and one during it. verifyDownload collects the signature
 * in memory and hands it to verifyFile, which streams the package through the digest. The mutex
 * guards the setting and the key and is not held during file reads or transfers.
 */
#include "kite/network/KTPackageVerifier.h"

#include "kite/core/platform/ios/KTCommon.h"
#include "kite/network/KTTransfer.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>

namespace kite {

namespace {

constexpr size_t kReadBlock = 65536;

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

bool startsWith(const std::string& text, const char* prefix)
{
    // compare stops at the end of a shorter text, which then simply differs from the prefix. The
    // match is case-sensitive.
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

} // namespace

KTPackageVerifier* KTPackageVerifier::sharedVerifier()
{
    static KTPackageVerifier s_verifier;
    return &s_verifier;
}

void KTPackageVerifier::setPlainHTTPAllowed(bool allowed)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bPlainHTTPAllowed = allowed;
}

bool KTPackageVerifier::isPlainHTTPAllowed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bPlainHTTPAllowed;
}

bool KTPackageVerifier::setPublicKey(const std::string& pem)
{
    // The text is parsed before the lock is taken, so readers wait only for the swap. Empty text
    // skips the parse and leaves this null, which removes the stored key.
    std::shared_ptr<EVP_PKEY> key;
    if (!pem.empty()) {
        BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
        EVP_PKEY* parsed = bio != nullptr ? PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr) : nullptr;
        // BIO_free accepts null, so a failed BIO_new_mem_buf needs no branch of its own.
        BIO_free(bio);
        if (parsed == nullptr) {
            KTLog("KTPackageVerifier: the package key setting holds no PEM public key");
            std::lock_guard<std::mutex> lock(m_mutex);
            m_publicKey.reset();
            return false;
        }
        key.reset(parsed, EVP_PKEY_free);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_publicKey = std::move(key);
    return true;
}

bool KTPackageVerifier::hasPublicKey() const
{
    return publicKey() != nullptr;
}

std::shared_ptr<EVP_PKEY> KTPackageVerifier::publicKey() const
{
    // The caller gets a shared copy, so a check running on a worker keeps its key alive even if
    // setPublicKey replaces it meanwhile.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_publicKey;
}

bool KTPackageVerifier::isURLAllowed(const std::string& url, const char* who) const
{
    if (startsWith(url, "https://"))
        return true;
    if (startsWith(url, "http://")) {
        if (isPlainHTTPAllowed())
            return true;
        KTLog("%s: %s is refused: packages over plain http are not allowed by the settings", who, url.c_str());
        return false;
    }
    KTLog("%s: %s is refused: packages come over https only", who, url.c_str());
    return false;
}

void KTPackageVerifier::restrictTransfer(KTTransferOptions& options) const
{
    options.protocols = isPlainHTTPAllowed() ? "https,http" : "https";
}

void KTPackageVerifier::verifyDownload(KTTransfer& transfer, const std::string& url, const std::string& path,
                                       const char* who, long timeoutSeconds,
                                       std::function<void(bool verified)> done) const
{
    // Without a key nothing is fetched, and done is called before this returns.
    if (!hasPublicKey()) {
        done(true);
        return;
    }
    KTTransferOptions options;
    options.url = url + ".sig";
    // Otherwise the text of a 404 page would arrive as the signature and be logged as a mismatch,
    // not as a missing signature.
    options.failOnError = true;
    options.connectTimeout = timeoutSeconds;
    options.timeout = timeoutSeconds;
    restrictTransfer(options);
    // Shared by both handlers, because in a page they run after this function has returned.
    auto signature = std::make_shared<std::string>();
    KTTransfer::Handlers handlers;
    handlers.body = [signature](const char* data, size_t size) {
        // With 16000 bytes held, a piece of 384 still fits (16384 in all); one of 385 ends the
        // transfer with a write error, which the ended handler treats as no signature.
        if (signature->size() + size > kMaxSignatureSize)
            return false; // no signature is that long
        signature->append(data, size);
        return true;
    };
    // The strings are copied because the caller's may be gone when this runs; the bare this stays
    // valid since the verifier is a static object.
    handlers.ended = [this, signature, url, path, who = std::string(who), done = std::move(done)](
                         const KTTransfer::Result& result) {
        if (result.code != KTTransfer::kOK) {
            KTLog("%s: integrity check failed: no signature at %s.sig", who.c_str(), url.c_str());
            done(false);
        } else if (!verifyFile(path, *signature)) {
            KTLog("%s: integrity check failed: %s does not match its signature", who.c_str(), url.c_str());
            done(false);
        } else {
            done(true);
        }
    };
    transfer.run(options, std::move(handlers));
}

bool KTPackageVerifier::verifyDownload(const std::string& url, const std::string& path, const char* who,
                                       long timeoutSeconds) const
{
    KTTransfer transfer;
    // Stays false unless done is called before run() returns, as it is where transfers block. In a
    // page the local transfer is destroyed on return, so the handler cannot write to this variable
    // later.
    bool verified = false;
    verifyDownload(transfer, url, path, who, timeoutSeconds, [&verified](bool answer) { verified = answer; });
    return verified;
}

bool KTPackageVerifier::verifyFile(const std::string& path, const std::string& signature) const
{
    const std::shared_ptr<EVP_PKEY> key = publicKey();
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!key || !file || signature.empty())
        return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
        return false;
    std::unique_ptr<unsigned char[]> block(new unsigned char[kReadBlock]);
    size_t read = 0;
    // A file of 150000 bytes is fed as 65536, 65536 and 18928 bytes, so memory use does not grow
    // with the package.
    while ((read = std::fread(block.get(), 1, kReadBlock, file.get())) > 0) {
        if (EVP_DigestVerifyUpdate(context.get(), block.get(), read) != 1)
            return false;
    }
    // fread returns 0 both at the end of the file and on a read error; only the former may go on
    // to the final check.
    if (std::ferror(file.get()))
        return false;
    // Only 1 means a match. A mismatch gives 0 and other errors may give negative values, which a
    // plain truth test would accept.
    return EVP_DigestVerifyFinal(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                                 signature.size())
           == 1;
}

} // namespace kite
