#include "kite/network/KTPackageVerifier.h"

#include "kite/core/platform/ios/KTCommon.h"
#include "kite/network/KTTLSSettings.h"

#include <curl/curl.h>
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
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

size_t appendSignature(char* data, size_t size, size_t count, void* userData)
{
    auto* signature = static_cast<std::string*>(userData);
    const size_t bytes = size * count;
    if (signature->size() + bytes > KTPackageVerifier::kMaxSignatureSize)
        return 0; // ends the transfer: no signature is that long
    signature->append(data, bytes);
    return bytes;
}

// The signature file's bytes; false when it cannot be fetched.
bool fetchSignature(const KTPackageVerifier& verifier, const std::string& url, long timeoutSeconds,
                    std::string& signature)
{
    CURL* curl = curl_easy_init();
    if (curl == nullptr)
        return false;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendSignature);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &signature);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (timeoutSeconds > 0) {
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeoutSeconds);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeoutSeconds);
    }
    verifier.configureTransfer(curl);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return code == CURLE_OK;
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
    std::shared_ptr<EVP_PKEY> key;
    if (!pem.empty()) {
        BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
        EVP_PKEY* parsed = bio != nullptr ? PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr) : nullptr;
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

void KTPackageVerifier::configureTransfer(void* curlHandle) const
{
    CURL* curl = static_cast<CURL*>(curlHandle);
    const char* protocols = isPlainHTTPAllowed() ? "https,http" : "https";
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    KTTLSSettings::sharedSettings()->configureTransfer(curl);
}

bool KTPackageVerifier::verifyDownload(const std::string& url, const std::string& path, const char* who,
                                       long timeoutSeconds) const
{
    if (!hasPublicKey())
        return true;
    std::string signature;
    if (!fetchSignature(*this, url + ".sig", timeoutSeconds, signature)) {
        KTLog("%s: integrity check failed: no signature at %s.sig", who, url.c_str());
        return false;
    }
    if (!verifyFile(path, signature)) {
        KTLog("%s: integrity check failed: %s does not match its signature", who, url.c_str());
        return false;
    }
    return true;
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
    while ((read = std::fread(block.get(), 1, kReadBlock, file.get())) > 0) {
        if (EVP_DigestVerifyUpdate(context.get(), block.get(), read) != 1)
            return false;
    }
    if (std::ferror(file.get()))
        return false;
    return EVP_DigestVerifyFinal(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                                 signature.size())
           == 1;
}

} // namespace kite
