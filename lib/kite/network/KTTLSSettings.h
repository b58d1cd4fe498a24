#pragma once
// How every transfer verifies its TLS peers (HTTP requests, downloads,
// WebSocket): always against the system's CA bundle, plus one CA file a
// setting may add (a private CA, or the tests' own). Nothing turns
// verification off. Set on the main thread; read by transfer workers
// (KTTransfer puts the checks on every HTTP transfer). In a page the
// browser verifies TLS itself and the extra file has no effect.

#include <mutex>
#include <string>

namespace kite {

class KTTLSSettings
{
public:
    /// Debian's bundle of trusted certificates.
    static constexpr const char* kSystemCABundle = "/etc/ssl/certs/ca-certificates.crt";

    static KTTLSSettings* sharedSettings();

    /// A PEM file of further trusted certificates; empty for none.
    void setExtraCAFile(const std::string& path);
    std::string getExtraCAFile() const;

    /// Adds the extra file's certificates to an OpenSSL context (SSL_CTX*)
    /// that already trusts the bundle; false (with a log line) when the file
    /// is set but cannot be loaded.
    bool addExtraCAs(void* sslContext) const;

private:
    KTTLSSettings() = default;

    mutable std::mutex m_mutex;
    std::string m_extraCAFile;
};

} // namespace kite
