#pragma once
// The checks every downloaded package that holds code passes (the script
// downloader's and the updater's files, the assets manager's package):
// where it may come from, and, when a public key is set, a detached
// signature fetched from the package's URL + ".sig" (SHA-256 with an RSA or
// EC key, the raw bytes `openssl dgst -sha256 -sign` writes). Without a key,
// verified TLS is the only check. Settings are made on the main thread at
// start-up; transfer workers read them.

#include <functional>
#include <memory>
#include <mutex>
#include <string>

typedef struct evp_pkey_st EVP_PKEY;

namespace kite {

class KTTransfer;
struct KTTransferOptions;

class KTPackageVerifier
{
public:
    /// Bytes of a signature file read at most.
    static constexpr size_t kMaxSignatureSize = 16384;

    static KTPackageVerifier* sharedVerifier();

    /// Whether packages may come over plain http:// (https:// always may).
    /// Off unless a setting turns it on; tests on 127.0.0.1 do.
    void setPlainHTTPAllowed(bool allowed);
    bool isPlainHTTPAllowed() const;

    /// The PEM public key signatures are checked with; empty text removes
    /// it. False (with a log line, and no key kept) when the text holds none.
    bool setPublicKey(const std::string& pem);
    bool hasPublicKey() const;

    /// Whether a package may be fetched from url: https://, or http:// when
    /// allowed. A refusal is logged with who and why.
    bool isURLAllowed(const std::string& url, const char* who) const;
    /// The allowed schemes, redirects included, on a transfer's options.
    void restrictTransfer(KTTransferOptions& options) const;

    /// With a key: fetches url + ".sig" (timeoutSeconds, 0 = none) on the
    /// caller's transfer (destroying it ends the fetch unheard) and checks
    /// the file at path against it. Without a key: true. `done` hears the
    /// answer as the transfer's handlers would (KTTransfer: on the desktop
    /// before this returns). A failure is logged with who and why; the
    /// caller deletes the file.
    void verifyDownload(KTTransfer& transfer, const std::string& url, const std::string& path, const char* who,
                        long timeoutSeconds, std::function<void(bool verified)> done) const;
    /// The same, answered at once: only where transfers block (desktop);
    /// in a page the answer with a key is false.
    bool verifyDownload(const std::string& url, const std::string& path, const char* who,
                        long timeoutSeconds = 0) const;
    /// Whether signature is a valid signature of the file's bytes under
    /// the key (false without a key).
    bool verifyFile(const std::string& path, const std::string& signature) const;

private:
    KTPackageVerifier() = default;
    std::shared_ptr<EVP_PKEY> publicKey() const;

    mutable std::mutex m_mutex;
    bool m_bPlainHTTPAllowed = false;
    std::shared_ptr<EVP_PKEY> m_publicKey;
};

} // namespace kite
